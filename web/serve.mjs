// Serves the built page on 127.0.0.1 only:
//   node web/serve.mjs DIR [PORT]
// Also used by the browser tests, which take the port it found.
//
// Only the page's own files are served, and only as regular files in DIR
// itself: the build folder beside them (the CMake cache, the libraries, the
// game directory) stays private, a link is not followed, and a FIFO or a
// device is refused without being read. A request that cannot be decoded is
// answered 400; no request ends the server.
import { createServer } from 'node:http';
import { constants, realpathSync } from 'node:fs';
import { open } from 'node:fs/promises';

// What the page loads, by the name it asks for.
const files = {
  'index.html': 'text/html; charset=utf-8',
  'zorv.js': 'text/javascript',
  'zorv.wasm': 'application/wasm',
  'zorv.data': 'application/octet-stream',
};

// The status and, for 200, the body and type of a request for `url`.
async function answer(root, method, url) {
  if (method !== 'GET' && method !== 'HEAD') return { status: 405 };
  // The path as sent, without the query (the page reads that itself).
  const sent = url.split(/[?#]/)[0];
  if (!sent.startsWith('/')) return { status: 400 };
  let path;
  try {
    path = decodeURIComponent(sent);
  } catch {
    return { status: 400 };
  }
  const name = path === '/' ? 'index.html' : path.slice(1);
  if (!Object.hasOwn(files, name)) return { status: 404 };
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  const flags = constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK;
  let file;
  try {
    file = await open(`${root}/${name}`, flags);
  } catch {
    return { status: 404 };
  }
  try {
    if (!(await file.stat()).isFile()) return { status: 404 };
    return { status: 200, type: files[name], body: await file.readFile() };
  } catch {
    return { status: 404 };
  } finally {
    await file.close();
  }
}

export function serve(dir, port = 0) {
  const root = realpathSync(dir);
  const server = createServer((request, response) => {
    answer(root, request.method, request.url)
      .catch(() => ({ status: 500 }))
      .then(({ status, type, body }) => {
        if (status !== 200) {
          response.writeHead(status, { 'Content-Length': 0 }).end();
          return;
        }
        response.writeHead(200, {
          'Content-Type': type,
          'Content-Length': body.length,
          'Cache-Control': 'no-store',
        });
        response.end(request.method === 'HEAD' ? undefined : body);
      })
      .catch(() => response.destroy());
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const dir = process.argv[2] || '.';
  const port = process.argv[3] ?? '8080';
  if (!/^\d{1,5}$/.test(port) || Number(port) > 65535) {
    console.error(`zorv: "${port}" is not a port number (0 to 65535)`);
    process.exit(2);
  }
  try {
    const server = await serve(dir, Number(port));
    console.log(`zorv: http://127.0.0.1:${server.address().port}/`);
  } catch (e) {
    console.error(`zorv: cannot serve ${dir} on port ${port}: ${e.message}`);
    process.exit(1);
  }
}
