// The page's server as an attacker meets it, on loopback: it hands out the
// page's four files and nothing else of the build folder, follows no link,
// does not wait on a FIFO, and answers a request it cannot decode with 400
// and goes on serving.
//   node --test web/test/serve_test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve } from '../serve.mjs';

let dir, page, odd, pageServer, oddServer;
before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'zorv-serve-'));
  // A build folder as the browser build leaves it.
  page = join(dir, 'build-web');
  mkdirSync(join(page, 'data'), { recursive: true });
  for (const [name, text] of [['index.html', '<!doctype html>'], ['zorv.js', 'js'],
                              ['zorv.wasm', 'wasm'], ['zorv.data', 'data'],
                              ['CMakeCache.txt', 'cache'], ['compile_commands.json', '[]'],
                              ['libzorv_game.a', 'lib'], ['data/M1.ZMS', 'mission']])
    writeFileSync(join(page, name), text);
  writeFileSync(join(dir, 'secret'), 'outside');
  // The page's names taken by what is not a regular file of the folder.
  odd = join(dir, 'odd');
  mkdirSync(join(odd, 'zorv.wasm'), { recursive: true });
  symlinkSync(join(dir, 'secret'), join(odd, 'zorv.data'));
  symlinkSync('../build-web/index.html', join(odd, 'index.html'));
  execFileSync('mkfifo', [join(odd, 'zorv.js')]);
  pageServer = await serve(page);
  oddServer = await serve(odd);
});
after(() => {
  pageServer?.close();
  oddServer?.close();
  rmSync(dir, { recursive: true, force: true });
});

// One request with its path sent as written; gives up after 5 s.
function fetchRaw(server, path, method = 'GET') {
  return new Promise((resolve, reject) => {
    const r = request({ host: '127.0.0.1', port: server.address().port, path, method,
                        timeout: 5000 }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ status: response.statusCode,
                                         type: response.headers['content-type'],
                                         body: Buffer.concat(chunks).toString() }));
    });
    r.on('timeout', () => r.destroy(new Error(`no answer to ${method} ${path} in 5 s`)));
    r.on('error', reject);
    r.end();
  });
}

test('the page\'s files are served with their types', async () => {
  for (const [path, type, body] of [
    ['/', 'text/html; charset=utf-8', '<!doctype html>'],
    ['/index.html?input=campaign_start&seed=2', 'text/html; charset=utf-8', '<!doctype html>'],
    ['/zorv.js', 'text/javascript', 'js'],
    ['/zorv.wasm', 'application/wasm', 'wasm'],
    ['/zorv.data', 'application/octet-stream', 'data'],
    ['/%7Aorv.js', 'text/javascript', 'js'],
  ]) {
    const r = await fetchRaw(pageServer, path);
    assert.deepEqual([r.status, r.type, r.body], [200, type, body], path);
  }
  const head = await fetchRaw(pageServer, '/zorv.js', 'HEAD');
  assert.deepEqual([head.status, head.body], [200, '']);
});

test('the rest of the build folder and anything outside it is not served', async () => {
  const paths = ['/CMakeCache.txt', '/compile_commands.json', '/libzorv_game.a',
                 '/data/M1.ZMS', '/data/', '/data', '/index.html/', '/../secret',
                 '/%2e%2e/secret', '/..%2fsecret', '//zorv.js', '/zorv.js%00',
                 '/constructor', '/__proto__'];
  const got = [];
  for (const path of paths) {
    const r = await fetchRaw(pageServer, path);
    got.push(`${path} ${r.status} ${r.body}`);
  }
  assert.deepEqual(got, paths.map((path) => `${path} 404 `));
  assert.equal((await fetchRaw(pageServer, '/zorv.js', 'POST')).status, 405);
  assert.equal((await fetchRaw(pageServer, '/zorv.js', 'PUT')).status, 405);
});

test('a link, a FIFO or a folder under a page\'s name is refused at once', async () => {
  // Each is asked for, so that one that is served shows beside one that stalls.
  const paths = ['/zorv.data', '/index.html', '/zorv.js', '/zorv.wasm'];
  const got = await Promise.all(paths.map((path) => fetchRaw(oddServer, path).then(
    (r) => `${path} ${r.status} ${r.body}`, (e) => `${path} ${e.message}`)));
  assert.deepEqual(got, paths.map((path) => `${path} 404 `));
});

test('a request that cannot be decoded is answered 400 and the server goes on', async () => {
  for (const path of ['/%zz', '/%', '/%E0%A4%A', '/zorv.js%ff', '/%C0%AF']) {
    const r = await fetchRaw(pageServer, path);
    assert.deepEqual([r.status, r.body], [400, ''], path);
  }
  assert.equal((await fetchRaw(pageServer, '/zorv.js')).status, 200);
});

test('the server started as a program outlives a bad request, and names a bad port', async () => {
  const program = new URL('../serve.mjs', import.meta.url).pathname;
  const child = spawn(process.execPath, [program, page, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  try {
    const port = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('no address in 5 s')), 5000);
      child.stdout.on('data', (d) => {
        const m = /127\.0\.0\.1:(\d+)/.exec(d.toString());
        if (m) { clearTimeout(timer); resolve(Number(m[1])); }
      });
    });
    const server = { address: () => ({ port }) };
    assert.equal((await fetchRaw(server, '/%zz')).status, 400);
    assert.equal((await fetchRaw(server, '/')).status, 200);
    assert.equal(child.exitCode, null);
  } finally {
    child.kill();
  }
  for (const port of ['80a', '65536', '-1']) {
    let failure;
    try {
      execFileSync(process.execPath, [program, page, port], { stdio: 'pipe', timeout: 5000 });
    } catch (e) {
      failure = e;
    }
    assert.equal(failure?.status, 2, port);
    assert.match(failure.stderr.toString(), new RegExp(`"${port}" is not a port number`));
  }
});
