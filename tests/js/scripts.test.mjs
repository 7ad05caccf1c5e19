// The assembled scripts: their shape, the values they are given and the object they build.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import vm from 'node:vm';

import { assembled, makePage, settle } from './page.mjs';

// The page's errors come from its own realm: compare by name.
const isTypeError = (error) => error.name === 'TypeError';
const withoutLeadingComments = (text) => text.replace(/^(\s*\/\/[^\n]*\n)*\s*/, '');

describe('assembly', () => {
  it('is the init script, then one bundle of the parts in order', () => {
    const { scripts, parts } = assembled();
    assert.deepEqual(parts.map((part) => part.name),
                     ['init', 'pattern', 'transport', 'core', 'event']);
    assert.equal(scripts.length, 2);
    assert.equal(scripts[0], parts[0].text);
    assert.equal(scripts[1], parts.slice(1).map((part) => part.text).join(''));
  });

  it('runs each source as one function expression called with its values', () => {
    // If `(source)` evaluates to a function whose text is the whole source, nothing in the
    // source can close the parenthesis early and run outside the call.
    for (const { name, text } of assembled(['--freeze']).parts) {
      const match = /^\(([\s\S]*)\n\)\((.*)\);\n$/.exec(text);
      assert.ok(match, `${name} has the form (source)(values);`);
      const fn = vm.runInNewContext(`(${match[1]}\n)`);
      assert.equal(typeof fn, 'function', name);
      assert.equal(fn.toString(), withoutLeadingComments(match[1]).trimEnd(), name);
      JSON.parse(match[2]);
    }
  });

  it('passes hostile values through intact, as ASCII-only JSON', async () => {
    const os = 'li\u2028nux\u2029")});alert(1);//</script>\'';
    const key = 'Z85.-:+=^!/*?&<>()[]{}@%$#"\')};\\';
    const args = [`--os=${os}`, `--invoke-key=${key}`];
    for (const text of assembled(args).scripts) {
      assert.ok(/^[\x00-\x7f]*$/.test(text), 'no byte beyond ASCII in the assembled text');
    }
    const page = makePage({ args, respond: () => { throw new TypeError('blocked'); } });
    assert.equal(page.bridge.env.os, os);
    page.bridge.invoke('cmd');
    await settle();
    assert.equal(page.requests[0].headers.get('corvane-invoke-key'), key);
    assert.equal(page.messages()[0].__invokeKey, key);
  });
});

describe('the bridge object', () => {
  it('sets the shell flag and an empty plugins record', () => {
    const page = makePage();
    assert.equal(page.run('window.__CORVANE_SHELL__'), true);
    assert.deepEqual(Object.keys(page.bridge.plugins), []);
    assert.deepEqual({ ...page.bridge.pattern }, { pattern: 'brownfield' });
    assert.ok(Object.isFrozen(page.bridge.pattern));
    assert.deepEqual({ ...page.bridge.env },
                     { os: 'linux', channelFetchCommand: 'plugin:__channel__|fetch' });
  });

  it('keeps every member and global as first defined', () => {
    const page = makePage();
    const names = ['plugins', 'pattern', 'ipc', 'postMessage', 'transformCallback',
                   'unregisterCallback', 'runCallback', 'callbacks', 'convertFileSrc', 'invoke',
                   'env'];
    for (const name of names) {
      const before = page.bridge[name];
      assert.notEqual(before, undefined, name);
      assert.throws(() => page.run(`'use strict'; window.__CORVANE__.${name} = 1;`), isTypeError,
                    name);
      assert.throws(() => page.run(`'use strict'; delete window.__CORVANE__.${name};`), isTypeError,
                    name);
      assert.throws(() => page.run(
          `Object.defineProperty(window.__CORVANE__, '${name}', { get() { return 1; } })`));
      page.run(`window.__CORVANE__.${name} = 2;`);  // sloppy mode: silently ignored
      assert.equal(page.bridge[name], before, name);
    }
    for (const global of ['__CORVANE__', '__CORVANE_SHELL__', '__CORVANE_EVENTS__']) {
      const before = page.run(`window.${global}`);
      assert.throws(() => page.run(`'use strict'; window.${global} = {};`), isTypeError, global);
      assert.equal(page.run(`window.${global}`), before, global);
    }
  });

  it('keeps a bridge object that already exists', () => {
    const page = makePage({ parts: [] });
    page.run('window.__CORVANE__ = { plugins: { mine: 1 } };');
    page.runPart('init');
    assert.deepEqual({ ...page.run('window.__CORVANE__.plugins') }, { mine: 1 });
  });

  it('freezes the object prototype only when asked', async () => {
    const plain = makePage();
    assert.equal(plain.run('Object.isFrozen(Object.prototype)'), false);
    // The bridge keeps working on a frozen prototype, on both transports.
    const frozen = makePage({ args: ['--freeze'], respond: () => { throw new TypeError('no'); } });
    assert.equal(frozen.run('Object.isFrozen(Object.prototype)'), true);
    frozen.run(`__CORVANE__.invoke('cmd', new Map([['a', 1]]), { headers: { toString: 'x' } })`);
    await settle();
    assert.equal(frozen.requests[0].headers.get('tostring'), 'x');
    assert.deepEqual(frozen.messages()[0].options.headers, { toString: 'x' });
  });
});

describe('convertFileSrc', () => {
  const cases = [
    { form: 'http', path: 'a/b c.png', scheme: undefined,
      want: 'http://asset.localhost/a%2Fb%20c.png' },
    { form: 'http', path: 'plugin:app|version', scheme: 'ipc',
      want: 'http://ipc.localhost/plugin%3Aapp%7Cversion' },
    { form: 'scheme', path: '/tmp/ü?#&', scheme: 'corvane',
      want: 'corvane://localhost/%2Ftmp%2F%C3%BC%3F%23%26' },
    { form: 'scheme', path: '', scheme: undefined, want: 'asset://localhost/' },
  ];
  for (const { form, path, scheme, want } of cases) {
    it(`${form} form: ${JSON.stringify(path)}`, () => {
      const page = makePage({ args: [`--form=${form}`] });
      assert.equal(page.bridge.convertFileSrc(path, scheme), want);
    });
  }
});
