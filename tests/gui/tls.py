#!/usr/bin/env python3
"""A local certificate authority for the end-to-end tests and the run command's demo.

The web engine trusts a certificate only through the system store, and the program never skips a
TLS check, so a page served on this machine over HTTPS needs a CA that the system trusts. The CA
is name-constrained to localhost and 127.0.0.1: installed into the system store, it can vouch for
nothing else. Its files live in one folder per user (CORVANE_TEST_CA_DIR, else
$XDG_STATE_HOME/corvane/test-ca), made once and reused, so installing it is a one-time, idempotent
step.

    tls.py setup   make the CA and the server certificate if missing, install the CA (needs root)
    tls.py check   exit 0 when the CA is made and the system trusts it, else say why
    tls.py paths   print the server certificate and key paths
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

INSTALLED_NAME = "corvane-test-ca.crt"
SYSTEM_CA_DIR = pathlib.Path("/usr/local/share/ca-certificates")
SYSTEM_BUNDLE = pathlib.Path("/etc/ssl/certs/ca-certificates.crt")


def ca_dir() -> pathlib.Path:
    explicit = os.environ.get("CORVANE_TEST_CA_DIR")
    if explicit:
        return pathlib.Path(explicit)
    state = os.environ.get("XDG_STATE_HOME") or os.path.join(pathlib.Path.home(), ".local", "state")
    return pathlib.Path(state) / "corvane" / "test-ca"


def server_paths(folder: pathlib.Path | None = None) -> tuple[pathlib.Path, pathlib.Path]:
    folder = folder or ca_dir()
    return folder / "server.crt", folder / "server.key"


def _openssl(*args: str, cwd: pathlib.Path) -> None:
    run = subprocess.run(["openssl", *args], cwd=cwd, capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"openssl {args[0]} failed: {run.stderr.strip()}")


CA_EXTENSIONS = """\
basicConstraints = critical, CA:TRUE, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
nameConstraints = critical, permitted;DNS:localhost, permitted;IP:127.0.0.1/255.255.255.255
"""

SERVER_EXTENSIONS = """\
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost, IP:127.0.0.1
authorityKeyIdentifier = keyid
"""


def ensure(folder: pathlib.Path | None = None) -> pathlib.Path:
    """Makes the CA and the server certificate unless both are there already."""
    folder = folder or ca_dir()
    needed = ["ca.crt", "ca.key", "server.crt", "server.key"]
    if all((folder / name).is_file() for name in needed):
        return folder
    folder.mkdir(parents=True, exist_ok=True)
    os.chmod(folder, 0o700)
    with tempfile.TemporaryDirectory(dir=folder) as scratch:
        work = pathlib.Path(scratch)
        (work / "ca.ext").write_text(CA_EXTENSIONS)
        (work / "server.ext").write_text(SERVER_EXTENSIONS)
        ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
        _openssl("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.crt", "-days", "3650",
                 "-subj", "/CN=Corvane local test CA", "-extensions", "v3_ca_local",
                 "-config", _config_with(work, "v3_ca_local", "ca.ext"), cwd=work)
        _openssl("req", *ec, "-keyout", "server.key", "-out", "server.csr",
                 "-subj", "/CN=localhost", cwd=work)
        _openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                 "-CAcreateserial", "-out", "server.crt", "-days", "825",
                 "-extfile", "server.ext", cwd=work)
        for name in needed:
            os.chmod(work / name, 0o600)
            os.replace(work / name, folder / name)
    return folder


def _config_with(work: pathlib.Path, section: str, ext_file: str) -> str:
    # `req -x509` reads extensions from a config section, not from an extension file.
    config = work / "req.cnf"
    config.write_text("[req]\ndistinguished_name = dn\n[dn]\n"
                      f"[{section}]\n" + (work / ext_file).read_text())
    return str(config)


def _pem_body(path: pathlib.Path) -> str:
    lines = path.read_text().strip().splitlines()
    return "".join(line for line in lines if not line.startswith("-----"))


def trusted(folder: pathlib.Path | None = None) -> tuple[bool, str]:
    folder = folder or ca_dir()
    ca = folder / "ca.crt"
    if not ca.is_file():
        return False, f"no test CA in {folder}"
    installed = SYSTEM_CA_DIR / INSTALLED_NAME
    if not installed.is_file() or installed.read_bytes() != ca.read_bytes():
        return False, f"{installed} is missing or is another CA"
    bundle = SYSTEM_BUNDLE.read_text() if SYSTEM_BUNDLE.is_file() else ""
    if _pem_body(ca) not in bundle.replace("\n", ""):
        return False, f"{SYSTEM_BUNDLE} does not hold the test CA (update-ca-certificates not run)"
    return True, "trusted"


def install(folder: pathlib.Path | None = None) -> int:
    folder = ensure(folder)
    ok, _ = trusted(folder)
    if ok:
        return 0
    if os.geteuid() != 0:
        print("tls: trusting the local test certificate authority needs root. Run as root:\n"
              f"  cp {folder / 'ca.crt'} {SYSTEM_CA_DIR / INSTALLED_NAME} && update-ca-certificates",
              file=sys.stderr)
        return 1
    SYSTEM_CA_DIR.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(folder / "ca.crt", SYSTEM_CA_DIR / INSTALLED_NAME)
    os.chmod(SYSTEM_CA_DIR / INSTALLED_NAME, 0o644)
    run = subprocess.run(["update-ca-certificates"], capture_output=True, text=True)
    if run.returncode != 0:
        print(f"tls: update-ca-certificates failed: {run.stderr.strip()}", file=sys.stderr)
        return 1
    ok, why = trusted(folder)
    if not ok:
        print(f"tls: the CA was installed but is still not trusted: {why}", file=sys.stderr)
        return 1
    return 0


def main(argv: list[str]) -> int:
    command = argv[1] if len(argv) > 1 else ""
    if command == "setup":
        return install()
    if command == "check":
        ok, why = trusted()
        if not ok:
            print(f"tls: {why}; run tests/gui/setup-ca.sh as root", file=sys.stderr)
        return 0 if ok else 1
    if command == "paths":
        cert, key = server_paths(ensure())
        print(cert)
        print(key)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
