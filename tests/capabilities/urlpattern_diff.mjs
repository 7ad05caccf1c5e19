// Differential check of the URL pattern matcher against the urlpattern-polyfill package:
// hand-picked cases from urlpattern_cases.txt plus seeded random combinations of pattern and
// URL pieces. Exits 77 (skipped) when the package is not installed.
//   node urlpattern_diff.mjs --against <urlpattern_cli> [--seed N] [--patterns N]
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const cli = opt('--against');
if (!cli) {
  console.error('usage: urlpattern_diff.mjs --against <urlpattern_cli> [--seed N] [--patterns N]');
  process.exit(2);
}

let URLPattern;
try {
  ({ URLPattern } = await import(join(here, 'node_modules/urlpattern-polyfill/index.js')));
} catch {
  console.log('SKIP: urlpattern-polyfill is not installed; run `npm install` in tests/capabilities');
  process.exit(77);
}

// Lines starting with '!' are constructs refused on purpose (regular-expression groups, IPv6
// hosts): the matcher must refuse them, whatever the reference does.
const cases = [];
const refused = new Set();
for (const raw of readFileSync(join(here, 'urlpattern_cases.txt'), 'utf8').split('\n')) {
  if (raw === '' || raw.startsWith('#')) continue;
  const mustRefuse = raw.startsWith('!');
  const [pattern, url = ''] = (mustRefuse ? raw.slice(1) : raw).split('\t');
  if (mustRefuse) refused.add(cases.length);
  cases.push([pattern, url]);
}

let seed = Number(opt('--seed', '20261215')) >>> 0;
const random = () => {
  seed = (seed + 0x6d2b79f5) >>> 0;
  let t = seed;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
};
const pick = (list) => list[Math.floor(random() * list.length)];

// Each pattern piece with concrete pieces that may (or narrowly may not) match it, so that a
// good share of the random cases match.
const pieces = {
  protocol: {
    https: ['https'], http: ['http'], 'http{s}?': ['http', 'https', 'httpss'], '*': ['foo', 'wss'],
    'ht*': ['http', 'h'], ':proto': ['https', 'foo'], HTTPS: ['https'], wss: ['wss'],
    foo: ['foo'], 'h:x': ['h'],
  },
  host: {
    'example.com': ['example.com', 'EXAMPLE.com'], '*.example.com': ['a.example.com', 'example.com'],
    ':sub.example.com': ['www.example.com', 'a.b.example.com'],
    '{:sub.}?example.com': ['example.com', 'a.example.com'], '*': ['x.localhost'],
    'EXAMPLE.com': ['example.com'], 'exa*le.com': ['example.com', 'exaXXle.com'],
    '127.0.0.1': ['127.0.0.1', '127.1'], 'a.b.c': ['a.b.c'],
    '{www.}?example.com': ['www.example.com', 'wwwexample.com'], localhost: ['localhost'],
    '*.localhost': ['x.localhost', 'localhost'], 'ex\\*.com': ['ex*.com', 'exa.com'],
    '{a.}*example.com': ['a.a.example.com', 'example.com'],
    '{a.}+example.com': ['a.example.com', 'example.com'],
  },
  port: {
    '': [''], ':8080': [':8080', ''], ':443': [':443', ''], ':80': [':80', ':8080'],
    ':*': [':1', ''], ':80{80}?': [':80', ':8080', ':808'], ':0080': [':80'], ':99999': [''],
    ':8x': [':8'],
  },
  path: {
    '': ['', '/'], '/': ['/', '/a'], '/*': ['/a/b', '/'], '/api/:v/*': ['/api/2/x', '/api//x'],
    '/a/:b?': ['/a', '/a/b', '/a/'], '/a/:b*': ['/a', '/a/b/c'], '/a/:b+': ['/a/b/c', '/a'],
    '/files/*.png': ['/files/a.png', '/files/a/b.png', '/files/a.jpg'],
    '/x/{y/}?z': ['/x/y/z', '/x/z', '/x/yz'], '/a b': ['/a%20b', '/a b'], '/%41': ['/A', '/%41'],
    '/./a': ['/a', '/./a'], '/a/../b': ['/b', '/a/../b'], '/:id.json': ['/7.json', '/7json'],
    '/foo\\*': ['/foo*', '/foox'], '/*/*': ['/a/b', '/a'], '/{:x}?': ['/', '/a', ''],
    '/a/*?': ['/a/', '/a/b/c', '/a'], '/{a/}*b': ['/b', '/a/a/b'], '/:x{-:y}?': ['/a-b', '/a'],
    '/a\\?b': ['/a%3Fb', '/a?b'], '/{x}': ['/x'], '/a/.': ['/a/', '/a'], '/A': ['/A', '/a'],
  },
  tail: {
    '': [''], '?q=1': ['?q=1', '?q=2'], '?*': ['?anything', ''], '?:q': ['?v', '?v/w'],
    '#*': ['#h', ''], '?a=*#b': ['?a=1#b', '?a=1#c'], '#h': ['#h', '#H'],
    '?q=a b': ['?q=a%20b', '?q=a b'],
  },
};
const order = ['protocol', 'host', 'port', 'path', 'tail'];
const separators = ['', '://', '', '', ''];

const patterns = Number(opt('--patterns', '1500'));
for (let i = 0; i < patterns; ++i) {
  const chosen = order.map((k) => pick(Object.keys(pieces[k])));
  const pattern = chosen.map((p, k) => separators[k] + p).join('');
  for (let n = 0; n < 25; ++n) {
    const url = chosen.map((p, k) => {
      const own = random() < 0.8 ? pieces[order[k]][p] : pick(Object.values(pieces[order[k]]));
      return separators[k] + pick(own);
    });
    cases.push([pattern, url.join('')]);
  }
}

const compiledPatterns = new Map();
const reference = cases.map(([pattern, url]) => {
  if (!compiledPatterns.has(pattern)) {
    try {
      compiledPatterns.set(pattern, new URLPattern(pattern));
    } catch {
      compiledPatterns.set(pattern, null);
    }
  }
  const compiled = compiledPatterns.get(pattern);
  if (compiled === null) return 'E';
  try {
    return compiled.test(url) ? '1' : '0';
  } catch {
    return '0';
  }
});

const input = cases.map(([p, u]) => `${p}\t${u}\n`).join('');
const run = spawnSync(cli, [], { input, encoding: 'utf8', maxBuffer: 1 << 28 });
if (run.status !== 0) {
  console.error(`${cli} failed: ${run.stderr}`);
  process.exit(1);
}
const ours = run.stdout.split('\n');
// Where the reference departs from the standards, the matcher follows the standards:
// - it keeps 443 in a `wss` pattern, although 443 is that scheme's default port;
// - it parses the host of a URL whose scheme is not special as a domain (lower case, IPv4
//   numbers), where the standard keeps that opaque host as written.
const special = ['ftp', 'file', 'http', 'https', 'ws', 'wss'];
const divergence = (pattern, url) => {
  if (/^wss:\/\/.*:443([/?#]|$)/.test(pattern)) return true;
  let parsed;
  try {
    parsed = new URL(url);
  } catch {
    return false;
  }
  if (special.includes(parsed.protocol.slice(0, -1)) || parsed.hostname === '') return false;
  try {
    return new URL(`http://${parsed.hostname}/`).hostname !== parsed.hostname;
  } catch {
    return false;
  }
};
let diverged = 0;
let mismatches = 0;
const reported = new Set();
cases.forEach(([pattern, url], i) => {
  const expected = refused.has(i) ? 'E' : reference[i];
  if (ours[i] !== expected) {
    if (!refused.has(i) && divergence(pattern, url)) {
      ++diverged;
      return;
    }
    ++mismatches;
    if (!reported.has(pattern) && reported.add(pattern).size <= 40) {
      console.log(`MISMATCH ${JSON.stringify(pattern)} ${JSON.stringify(url)}: ours ${ours[i]}, ` +
                  `reference ${reference[i]}`);
    }
  }
});
const matched = reference.filter((r) => r === '1').length;
console.log(`${cases.length} cases (${matched} matching, ` +
            `${reference.filter((r) => r === 'E').length} refused by the reference), ` +
            `${diverged} known divergences, ${mismatches} mismatches`);
process.exit(mismatches === 0 ? 0 : 1);
