// A small fake page for the start-up scripts: the globals they touch (fetch, crypto, ipc,
// console, timers) in a vm context, and the scripts exactly as dump_scripts assembles them.
import { execFileSync } from 'node:child_process';
import { webcrypto } from 'node:crypto';
import vm from 'node:vm';

const dumpTool = process.env.CORVANE_DUMP_SCRIPTS;
if (!dumpTool) throw new Error('CORVANE_DUMP_SCRIPTS must name the dump_scripts executable');

const dumps = new Map();
// The assembled scripts for the given dump_scripts arguments: { scripts, parts }.
export function assembled(args = []) {
  const key = JSON.stringify(args);
  if (!dumps.has(key)) {
    dumps.set(key, JSON.parse(execFileSync(dumpTool, args, { encoding: 'utf8' })));
  }
  return dumps.get(key);
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A response as the bridge scheme handler sends it.
export function answer(body, { type = 'application/json', kind = 'ok', status = 200 } = {}) {
  const headers = { 'Content-Type': type };
  if (kind !== null) headers['corvane-answer'] = kind;
  return new Response(body, { status, headers });
}

// Options:
//   args     dump_scripts arguments
//   parts    names of the parts to run, in this order (default: the scripts as injected)
//   respond  (request) => Response | Promise<Response>; throw or reject to fail the request
//   ipc      false to leave the engine's global `ipc` out
//   random   a function filling a Uint32Array in place of the platform's random source
export function makePage({ args = [], parts, respond, ipc = true, random } = {}) {
  const page = { requests: [], posted: [], warnings: [] };
  const sandbox = {
    console: { warn: (...items) => page.warnings.push(items.join(' ')), log() {}, error() {} },
    crypto: { getRandomValues: random ?? ((array) => webcrypto.getRandomValues(array)) },
    Headers,
    setInterval,
    clearInterval,
    setTimeout,
    fetch(url, init) {
      const request = { url, method: init.method, headers: init.headers, body: init.body };
      page.requests.push(request);
      try {
        return Promise.resolve(respond ? respond(request) : answer('null'));
      } catch (failure) {
        return Promise.reject(failure);
      }
    },
  };
  const context = vm.createContext(sandbox);
  vm.runInContext('globalThis.window = globalThis;', context);
  if (ipc) {
    context.ipc = Object.freeze({ postMessage: (text) => page.posted.push(text) });
  }
  const dump = assembled(args);
  const sources = parts
    ? parts.map((name) => dump.parts.find((part) => part.name === name).text)
    : dump.scripts;
  for (const source of sources) vm.runInContext(source, context);

  page.context = context;
  page.run = (code) => vm.runInContext(code, context);
  page.bridge = page.run('window.__CORVANE__');
  page.runPart = (name) => page.run(dump.parts.find((part) => part.name === name).text);
  // The requests posted over the message channel, parsed.
  page.messages = () => page.posted.map((text) => JSON.parse(text));
  return page;
}

// Lets the page's promise chains (fetch, body reading, callbacks) run to their end.
export const settle = () => sleep(5);
