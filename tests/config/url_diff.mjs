// Prints what node's URL makes of each corpus input, in url_dump's format. With
// `--against <url_dump>` it runs url_dump on the same corpus and compares the two line by line:
// every input must agree, except those marked `idna` (domains needing IDNA), where our parser
// refuses what node maps, and those marked `standard=<href>`, where node departs from the URL
// standard and ours must give that href instead. Exits 1 on any disagreement.
import { readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';

const [corpusPath, flag, dumpPath] = process.argv.slice(2);
if (!corpusPath || (flag && (flag !== '--against' || !dumpPath))) {
  console.error('usage: node url_diff.mjs <corpus> [--against <url_dump>]');
  process.exit(2);
}

const named = { TAB: '\t', LF: '\n', CR: '\r', SP: ' ' };
const unescape = (s) =>
  s.replace(/<(TAB|LF|CR|SP|x[0-9A-Fa-f]{2}|U\+[0-9A-Fa-f]+)>/g, (_, t) =>
    named[t] ?? String.fromCodePoint(parseInt(t.slice(t[0] === 'x' ? 1 : 2), 16)));

const cases = readFileSync(corpusPath, 'utf8')
  .split('\n')
  .filter((line) => line !== '' && !line.startsWith('-- '))
  .map((line) => {
    const [input, base, marker] = line.split('\t');
    return { line, input: unescape(input), base: base ? unescape(base) : undefined, marker };
  });

const nodeView = ({ input, base }) => {
  try {
    const u = base === undefined ? new URL(input) : new URL(input, base);
    const { href, protocol, hostname, port, pathname, search, hash } = u;
    return { ok: true, href, protocol, hostname, port, pathname, search, hash };
  } catch {
    return { ok: false };
  }
};

const hrefOf = (json) => {
  try {
    return JSON.parse(json).href;
  } catch {
    return undefined;
  }
};

const ours = flag ? execFileSync(dumpPath, [corpusPath], { encoding: 'utf8' }).split('\n') : [];
let agree = 0, excused = 0, standard = 0;
const differ = [];
cases.forEach((c, i) => {
  const theirs = JSON.stringify(nodeView(c));
  if (!flag) return console.log(theirs);
  let mine = ours[i];
  try {
    mine = JSON.stringify(JSON.parse(mine));
  } catch {}
  if (mine === theirs) agree++;
  else if (c.marker === 'idna' && mine === '{"ok":false}') excused++;
  else if (c.marker?.startsWith('standard=') && hrefOf(mine) === c.marker.slice(9)) standard++;
  else differ.push(`${JSON.stringify(c.line)}\n  node: ${theirs}\n  ours: ${mine}`);
});
if (flag) {
  differ.forEach((d) => console.log(d));
  console.log(`${cases.length} inputs: ${agree} agree with node, ${excused} refused as needing ` +
              `IDNA, ${standard} follow the standard where node does not, ${differ.length} differ`);
  process.exit(differ.length ? 1 : 0);
}
