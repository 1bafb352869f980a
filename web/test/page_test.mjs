// The browser build played in headless Chromium, as a player would: the menu
// into the first mission, a turn of the craft, a mission saved in the editor
// that is still there after a reload, the settings file kept and read back;
// the player's folder in the browser's storage (two tabs at once, storage
// refused or cleared, an older page's copies of the campaign); runs that end
// in the editor or with a failure; what the page packs; whole input scripts
// that give the desktop's headless runner's world and pictures frame for
// frame; and the picture and the sound as a window, a full screen and a browser's rules
// give them.
//   ZORV_WEB_BUILD=build-web ZORV_BINARY=build/zorv ZORV_WEB_DATA=dir \
//     node --test web/test/page_test.mjs
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { inflateSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const build = process.env.ZORV_WEB_BUILD;
const binary = process.env.ZORV_BINARY;
const data = process.env.ZORV_WEB_DATA;
const scripts = new URL('../scripts/', import.meta.url).pathname;
const sources = new URL('../../data/', import.meta.url).pathname;

// The screens as the game numbers them.
const MainMenu = 1, Mission = 4, Editor = 5, SaveScreen = 6, LoadScreen = 7;

function chromiumPath() {
  if (process.env.ZORV_CHROMIUM) return process.env.ZORV_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
    .toString().trim();
}

let server, browser, origin;
before(async () => {
  server = await serve(build);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
});
after(async () => {
  await browser?.close();
  server?.close();
});

async function running(page) {
  await page.waitForFunction(() => window.zorvGame && window.zorvGame.zorvKit.frames > 0);
}

async function open(page, query = '') {
  page.on('pageerror', (e) => console.log('page error:', e.message));
  await page.goto(`${origin}/index.html${query}`);
  await running(page);
}

async function reload(page) {
  await page.reload();
  await running(page);
}


async function waitForScreen(page, wanted) {
  await page.waitForFunction((s) => window.zorvGame._zorv_current_screen() === s, wanted,
                             { timeout: 10000 });
}

// The page position of a point of the 320 x 200 picture.
async function at(page, x, y) {
  const r = await page.locator('#zorv').boundingBox();
  return [r.x + ((x + 0.5) * r.width) / 320, r.y + ((y + 0.5) * r.height) / 200];
}

// A click is the button held over a few frames, so that the game, which
// reads its input once a frame, cannot miss it.
async function click(page, x, y) {
  const [px, py] = await at(page, x, y);
  await page.mouse.move(px, py);
  await page.waitForTimeout(100);
  await page.mouse.down();
  await page.waitForTimeout(150);
  await page.mouse.up();
  await page.waitForTimeout(150);
}

// The editor takes a stepping key once in its key delay (half a second at
// most), so a key is followed by a pause long enough for the next.
async function press(page, key, holdMs = 120, pauseMs = 600) {
  await page.keyboard.down(key);
  await page.waitForTimeout(holdMs);
  await page.keyboard.up(key);
  await page.waitForTimeout(pauseMs);
}

// The canvas as RGB triples, row by row.
function canvasRgb(page) {
  return page.evaluate(() => {
    const c = document.getElementById('zorv');
    const rgba = c.getContext('2d').getImageData(0, 0, 320, 200).data;
    const rgb = [];
    for (let i = 0; i < rgba.length; i += 4) rgb.push(rgba[i], rgba[i + 1], rgba[i + 2]);
    return rgb;
  });
}

function region(rgb, x1, y1, x2, y2) {
  const out = [];
  for (let y = y1; y < y2; ++y)
    for (let x = x1; x < x2; ++x) out.push(...rgb.slice((y * 320 + x) * 3, (y * 320 + x) * 3 + 3));
  return out;
}

// An 8-bit RGB PNG as the desktop writes it (or an RGBA one, as a
// screenshot is), to RGB triples.
function decodePng(bytes) {
  return decodePngSized(bytes).rgb;
}

function decodePngSized(bytes) {
  let at = 8, width = 0, height = 0, channels = 3;
  const idat = [];
  while (at < bytes.length) {
    const n = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + n);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8);
      assert.ok(body[9] === 2 || body[9] === 6, `PNG colour type ${body[9]}`);
      channels = body[9] === 2 ? 3 : 4;
    }
    if (type === 'IDAT') idat.push(body);
    at += 12 + n;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const n = channels, stride = width * n, out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const v = raw[y * (stride + 1) + 1 + i];
      const a = i >= n ? out[y * stride + i - n] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= n && y > 0 ? out[(y - 1) * stride + i - n] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1,
        pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[y * stride + i] = (v + predictor) & 255;
    }
  }
  const rgb = n === 3 ? [...out] : [...out].filter((_, i) => i % 4 !== 3);
  return { width, height, rgb };
}

test('from the main menu into the first mission, and the craft turns by key and by gamepad', async () => {
  const context = await browser.newContext();
  // A stand-in for the browser's gamepads, which the page reads each frame.
  await context.addInitScript(() => {
    window.zorvTestPads = [];
    navigator.getGamepads = () => window.zorvTestPads;
  });
  const page = await context.newPage();
  await open(page);
  await waitForScreen(page, MainMenu);
  await click(page, 60, 35);   // NEW GAME
  await click(page, 180, 35);  // CAMPAIGN 1
  await click(page, 127, 43);  // mission label M1
  await click(page, 60, 95);   // START on the briefing
  await waitForScreen(page, Mission);
  await page.waitForTimeout(300);
  const angle = () => page.evaluate(() => window.zorvGame._zorv_player_angle());
  const heading = await angle();
  const before = region(await canvasRgb(page), 150, 90, 170, 110);
  await press(page, 'ArrowRight', 1000);
  const turned = await angle();
  // A turn of a second is many degrees clockwise, and the craft drawn at the
  // centre of the picture shows it.
  assert.ok((turned - heading + 360) % 360 >= 20, `heading ${heading} -> ${turned}`);
  assert.notDeepEqual(region(await canvasRgb(page), 150, 90, 170, 110), before);

  // A gamepad's left stick turns the craft the other way.
  const padHeading = await angle();
  await page.evaluate(() => {
    window.zorvTestPads = [{ connected: true, axes: [-1, 0],
                             buttons: Array.from({ length: 17 }, () => ({ pressed: false })) }];
  });
  await page.waitForTimeout(1000);
  await page.evaluate(() => { window.zorvTestPads = []; });
  const padTurned = await angle();
  assert.ok((padHeading - padTurned + 360) % 360 >= 20, `pad: heading ${padHeading} -> ${padTurned}`);

  // A bolt is heard: the page's audio was woken by the first click.
  const played = await page.evaluate(() => window.zorvGame.zorvKit.soundsPlayed);
  await press(page, 'Alt', 300);
  const state = await page.evaluate(() => window.zorvGame.zorvKit.audioState());
  assert.equal(state, 'running');
  assert.ok(await page.evaluate(() => window.zorvGame.zorvKit.soundsPlayed) > played,
            'no sound started for a bolt');
  await press(page, 'Escape', 200);
  await context.close();
});

// A page of a browser context of its own (or of the one given), at the main
// menu.
async function atMainMenu(given) {
  const context = given ?? await browser.newContext();
  const page = await context.newPage();
  await open(page);
  await waitForScreen(page, MainMenu);
  return { context, page };
}

async function stored(page) {
  await page.waitForFunction(() => window.zorvStored && window.zorvStored());
}

// A ship added in the editor and the mission saved under the name typed.
async function saveInEditor(page, keys) {
  await click(page, 60, 110);  // EDITOR
  await waitForScreen(page, Editor);
  await press(page, 'Insert');
  await press(page, 'F2');
  await waitForScreen(page, SaveScreen);
  for (const key of keys) await press(page, key, 120, 150);
  await press(page, 'Enter');
  await waitForScreen(page, Editor);
  await stored(page);
}

test('a mission saved in the editor is still listed after a reload', async () => {
  const { context, page } = await atMainMenu();
  await saveInEditor(page, ['KeyW', 'KeyE', 'KeyB', 'Digit1']);
  await reload(page);
  const files = await page.evaluate(() => window.zorvGame.FS.readdir('.'));
  assert.ok(files.includes('WEB1.ZMS'), `WEB1.ZMS is missing from ${files}`);
  await waitForScreen(page, MainMenu);
  await click(page, 60, 110);  // EDITOR
  await waitForScreen(page, Editor);
  await press(page, 'F3');
  await waitForScreen(page, LoadScreen);
  // The load screen lists the folder through the kit: find it there too.
  const listed = await page.evaluate(() => window.zorvGame.FS.readdir('.').filter((n) => /\.ZMS$/.test(n)));
  assert.ok(listed.includes('WEB1.ZMS'));
  await context.close();
});

// The settings file in the player's folder, as the page's file system has it.
function settingsText(page) {
  return page.evaluate(() => {
    const FS = window.zorvGame.FS;
    return FS.analyzePath('zorv.ini').exists ? FS.readFile('zorv.ini', { encoding: 'utf8' }) : '';
  });
}

test('the settings are written, read back after a reload, and a fault is named', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const warnings = [];
  page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
  await open(page);
  await waitForScreen(page, MainMenu);
  assert.match(await settingsText(page), /^sound = on$/m, 'written with the defaults at first start');
  await press(page, 'F9');
  await page.waitForFunction(() => window.zorvStored && window.zorvStored());
  assert.match(await settingsText(page), /^sound = off$/m, 'F9 is kept at once');

  // Read back: the game starts with sound off, so F9 now turns it on.
  await reload(page);
  await waitForScreen(page, MainMenu);
  await press(page, 'F9');
  await page.waitForFunction(() => window.zorvStored && window.zorvStored());
  assert.match(await settingsText(page), /^sound = on$/m);

  await page.evaluate(() => window.zorvGame.FS.writeFile('zorv.ini', '[keys]\ntorpedo = Spcae\n'));
  await page.waitForFunction(() => window.zorvStored());
  await reload(page);
  await waitForScreen(page, MainMenu);
  assert.ok(warnings.some((w) => w.includes(
    'zorv.ini:2: torpedo: "Spcae" is not a key name; the default settings are used')),
  warnings.join('\n'));
  assert.equal(await settingsText(page), '[keys]\ntorpedo = Spcae\n', 'the player\'s file is kept');
  await context.close();
});

// The player's folder as the browser's storage holds it, read straight from
// the database: each name with its bytes (latin1).
function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/player');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result, files = {};
      const transaction = db.transaction('FILE_DATA', 'readonly');
      transaction.objectStore('FILE_DATA').openCursor().onsuccess = (e) => {
        const cursor = e.target.result;
        if (!cursor) return;
        if (cursor.value.contents) {
          files[String(cursor.key).replace('/player/', '')] =
            Array.from(cursor.value.contents, (b) => String.fromCharCode(b)).join('');
        }
        cursor.continue();
      };
      transaction.oncomplete = () => { db.close(); resolve(files); };
    };
  }));
}

// Puts files into the storage as the page has always kept them: a record a
// file under /player/NAME. Each file is [bytes or text, modified at (ms)].
function storeFiles(page, files) {
  return page.evaluate((files) => new Promise((resolve, reject) => {
    const request = indexedDB.open('/player');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const transaction = db.transaction('FILE_DATA', 'readwrite');
      for (const [name, [bytes, time]] of Object.entries(files)) {
        const contents = typeof bytes === 'string' ? new TextEncoder().encode(bytes)
                                                   : new Uint8Array(bytes);
        transaction.objectStore('FILE_DATA').put(
          { timestamp: new Date(time), mode: 0o100666, contents }, '/player/' + name);
      }
      transaction.oncomplete = () => { db.close(); resolve(); };
      transaction.onerror = () => reject(transaction.error);
    };
  }), files);
}

test('two tabs at once keep each other\'s saves, and closing the older one loses none', async () => {
  const { context, page: older } = await atMainMenu();
  const { page: newer } = await atMainMenu(context);
  await saveInEditor(newer, ['KeyT', 'KeyA', 'KeyB', 'Digit2']);
  // The older tab never saw that mission; its own save must not remove it.
  await older.bringToFront();
  await older.locator('#zorv').focus();
  await press(older, 'F9');
  await stored(older);
  let files = await storedFiles(newer);
  assert.ok('TAB2.ZMS' in files, `the mission is gone: ${Object.keys(files)}`);
  assert.match(files['zorv.ini'], /^sound = off$/m);
  await older.close({ runBeforeUnload: true });
  const third = await context.newPage();
  await open(third);
  files = await storedFiles(third);
  assert.ok('TAB2.ZMS' in files, `closing the older tab removed the mission: ${Object.keys(files)}`);
  assert.ok((await third.evaluate(() => window.zorvGame.FS.readdir('.'))).includes('TAB2.ZMS'));
  await context.close();
});

test('storage that the browser refuses or clears is told on the page', async () => {
  // Refused from the start, as a browser set to keep nothing for sites does.
  const refusing = await browser.newContext();
  await refusing.addInitScript(() => {
    IDBFactory.prototype.open = () => {
      throw new DOMException('The user denied permission to access the database.',
                             'SecurityError');
    };
  });
  let { page } = await atMainMenu(refusing);
  assert.match(await page.locator('#status').textContent(),
               /keeps no files for zorv \(SecurityError: The user denied .*\): your progress/);
  await refusing.close();

  // A save refused (the storage is full): said, and the next change stores
  // what it missed.
  const full = await browser.newContext();
  await full.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.zorvTestFull) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return put.apply(this, args);
    };
  });
  ({ page } = await atMainMenu(full));
  await stored(page);
  await page.evaluate(() => { window.zorvTestFull = true; });
  await press(page, 'F9');
  await page.waitForFunction(() => /save/.test(document.getElementById('status').textContent));
  assert.match(await page.locator('#status').textContent(),
               /could not save in this browser \(QuotaExceededError: .*\): what you did since is not kept yet/);
  await page.evaluate(() => {
    window.zorvTestFull = false;
    window.zorvGame.FS.writeFile('NOTE.TXT', 'another change');
  });
  await stored(page);
  assert.equal(await page.locator('#status').textContent(), '');
  assert.match((await storedFiles(page))['zorv.ini'], /^sound = off$/m);
  await full.close();

  // Cleared while the page is open: the next save fails, and says so.
  const { context, page: cleared } = await atMainMenu();
  page = cleared;
  await stored(page);
  assert.equal(await page.locator('#status').textContent(), '');
  const cdp = await context.newCDPSession(page);
  await cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
  await page.locator('#zorv').focus();
  await press(page, 'F9');
  await page.waitForFunction(() => /save/.test(document.getElementById('status').textContent));
  assert.match(await page.locator('#status').textContent(),
               /zorv can no longer save in this browser \(.*\): what you do from now on is not kept/);
  assert.equal(await page.evaluate(() => window.zorvStored()), false);
  // The game plays on.
  const frames = await page.evaluate(() => window.zorvGame.zorvKit.frames);
  await page.waitForFunction((n) => window.zorvGame.zorvKit.frames > n + 10, frames);
  await context.close();
});

test('only what the player wrote is stored, and an older page\'s campaign copies give way', async () => {
  const { context, page } = await atMainMenu();
  await stored(page);
  // A first visit: the starting log and the settings, nothing of the campaign.
  assert.deepEqual(Object.keys(await storedFiles(page)).sort(), ['MISSION.LOG', 'zorv.ini']);

  // The folder as the earlier page left it: the whole campaign copied in on
  // the first visit (here with an older mission 1 and font), the pictures
  // and sounds refreshed since, and what the player wrote later on.
  const packed = await page.evaluate(() => {
    const FS = window.zorvGame.FS, files = {};
    for (const name of FS.readdir('/usr/share/zorv')) {
      if (!name.startsWith('.')) files[name] = [...FS.readFile('/usr/share/zorv/' + name)];
    }
    return files;
  });
  const firstVisit = Date.UTC(2026, 11, 25, 8, 0, 0), minute = 60000;
  const old = {};
  for (const [name, bytes] of Object.entries(packed)) old[name] = [bytes, firstVisit + 3];
  for (const name of ['CAPITOL.SHP', 'MAINMENU.PCX', 'BOLT.WAV'])
    old[name] = [packed[name], firstVisit + 90 * minute];
  Object.assign(old, {
    'C1M1.ZMS': ['an older release\'s mission 1\r\n', firstVisit],
    'BOX.FNT': ['an older font', firstVisit + 90 * minute],
    'ZORVDOC.TXT': [packed['ZORVDOC.TXT'], firstVisit + 30 * minute],
    'C1M2.ZMS': ['the player\'s own mission 2\r\n', firstVisit + 10 * minute],
    'MISSION.LOG': ['3\r\n1\r\n1\r\n', firstVisit + 20 * minute],
    'WEB9.ZMS': ['the player\'s mission\r\n', firstVisit + 40 * minute],
  });
  await storeFiles(page, old);
  await reload(page);
  await waitForScreen(page, MainMenu);
  await stored(page);
  const files = await storedFiles(page);
  assert.deepEqual(Object.keys(files).sort(),
                   ['C1M2.ZMS', 'MISSION.LOG', 'WEB9.ZMS', 'zorv.ini']);
  assert.equal(files['MISSION.LOG'], '3\r\n1\r\n1\r\n');
  // The game reads this release's mission 1, and the player's mission 2.
  const read = (name) => page.evaluate((n) => {
    const FS = window.zorvGame.FS;
    return FS.analyzePath(n).exists ? FS.readFile(n, { encoding: 'utf8' }) : null;
  }, name);
  assert.equal(await read('C1M1.ZMS'), null);
  assert.equal(await read('C1M2.ZMS'), 'the player\'s own mission 2\r\n');
  await context.close();
});

test('a run that ends in the editor or with a failure ends the page with its status', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await open(page, '?input=editor_start');
  await page.waitForFunction(() => window.zorvSaved, null, { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.zorvExit), 0);
  assert.match(await page.locator('#status').textContent(), /zorv has ended/);
  // The last save happened: the editor's recovery mission is stored.
  assert.ok('EDITED.ZMS' in await storedFiles(page));

  // A broken mission of the player's ends the run with status 1, as on the
  // desktop, however long the run went on before.
  await storeFiles(page, { 'C1M1.ZMS': ['', Date.now()] });
  await page.goto(`${origin}/index.html?input=campaign_start&frames=60`);
  await page.waitForFunction(() => window.zorvExit !== undefined, null, { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.zorvExit), 1);
  assert.match(await page.locator('#status').textContent(), /zorv ended with status 1/);
  await context.close();
});

test('the page packs the scripts and the campaign as the sources have them', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await open(page);
  const packed = await page.evaluate(() => {
    const FS = window.zorvGame.FS, files = {};
    for (const dir of ['/scripts', '/usr/share/zorv']) {
      for (const name of FS.readdir(dir)) {
        if (!name.startsWith('.'))
          files[`${dir}/${name}`] =
            Array.from(FS.readFile(`${dir}/${name}`), (b) => String.fromCharCode(b)).join('');
      }
    }
    return files;
  });
  await context.close();
  // The campaign's files as the desktop build makes them, and the rest as
  // the repository holds them.
  const made = join(dirname(binary), 'gamedata');
  const expected = {};
  const plainFiles = (dir) => readdirSync(dir).filter((n) => statSync(join(dir, n)).isFile());
  for (const name of plainFiles(scripts)) expected[`/scripts/${name}`] = join(scripts, name);
  for (const name of plainFiles(sources)) expected[`/usr/share/zorv/${name}`] = join(sources, name);
  for (const name of plainFiles(made)) expected[`/usr/share/zorv/${name}`] = join(made, name);
  assert.deepEqual(Object.keys(packed).sort(), Object.keys(expected).sort());
  for (const [path, source] of Object.entries(expected))
    assert.equal(packed[path], readFileSync(source).toString('latin1'), `${path} is not ${source}`);
});

// The scripts (web/scripts/NAME.zin) that the page plays as the desktop's
// headless runner does, compared frame by frame: a fight with turns, bolts,
// torpedoes and explosions; the editor, ships placed and moved and lines
// typed; a briefing scrolled; and the menus into a first flight.
const wholeRuns = ['flight', 'editor', 'briefing', 'campaign_start'];

// FNV-1a, 64 bits, of a picture's RGB (the alpha of RGBA left out), as the
// runner's --frame-digests has it; in 32-bit halves, cheap enough for every
// frame. Given to the page as text, so it must stand on its own.
function pictureDigest(rgba) {
  let lo = 0x84222325, hi = 0xcbf29ce4;
  for (let i = 0; i < rgba.length; ++i) {
    if (i % 4 === 3) continue;
    lo = (lo ^ rgba[i]) >>> 0;
    // times 2^40 + 0x1b3, modulo 2^64
    const low = lo * 0x1b3;
    hi = (hi * 0x1b3 + Math.floor(low / 4294967296) + ((lo << 8) >>> 0)) >>> 0;
    lo = low >>> 0;
  }
  return hi.toString(16).padStart(8, '0') + lo.toString(16).padStart(8, '0');
}

// `tick world picture` lines into [[tick, world, picture], ...].
function frameLines(text) {
  return text.trim().split('\n').map((line) => line.split(' '));
}

// The desktop runner on a copy of the page's data (a run may write there),
// with `args` after the script; its exit status and the files it wrote.
function desktopRun(name, args, files) {
  const dir = mkdtempSync(join(tmpdir(), 'zorv-web-'));
  try {
    cpSync(data, join(dir, 'data'), { recursive: true });
    const run = spawnSync(binary, ['--headless', '--data', join(dir, 'data'),
                                   '--input', join(scripts, `${name}.zin`),
                                   ...args.map((a) => a.replaceAll('DIR', dir))],
                          { timeout: 60000 });
    assert.ok(run.status !== null, `${name}: the desktop run did not end: ${run.error}`);
    const out = { status: run.status };
    for (const [key, file] of Object.entries(files)) out[key] = readFileSync(join(dir, file));
    return out;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The page playing a script: its exit status, the files the run wrote into
// the page's memory, the digest of every picture the page put on its
// canvas (in order) and that of the canvas at the end, and with `pixels`
// the canvas's RGB.
async function pageRun(name, query, files, frames, pixels = false) {
  const context = await browser.newContext();
  await context.addInitScript(`(() => {
    const digest = ${pictureDigest.toString()};
    window.zorvTestDigest = digest;
    window.zorvShown = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
      if (this.canvas.id === 'zorv') window.zorvShown.push(digest(image.data));
      return put.call(this, image, ...rest);
    };
  })()`);
  try {
    const page = await context.newPage();
    await open(page, `?input=${name}&${query}`);
    await page.waitForFunction(() => window.zorvExit !== undefined, null,
                               { timeout: 10000 + frames * 100 });
    return await page.evaluate(([files, pixels]) => {
      const FS = window.zorvGame.FS;
      const out = { status: window.zorvExit, shown: window.zorvShown };
      for (const [key, file] of Object.entries(files))
        out[key] = FS.analyzePath(file).exists ? FS.readFile(file, { encoding: 'utf8' }) : '';
      const c = document.getElementById('zorv');
      const rgba = c.getContext('2d').getImageData(0, 0, 320, 200).data;
      out.canvas = window.zorvTestDigest(rgba);
      if (pixels) out.rgb = [...rgba].filter((_, i) => i % 4 !== 3);
      return out;
    }, [files, pixels]);
  } finally {
    await context.close();
  }
}

// The first frame where the page and the desktop part, and what differs
// there; null when every frame is the same.
function firstDifference(desktop, page) {
  const frames = Math.max(desktop.length, page.lines.length);
  for (let i = 0; i < frames; ++i) {
    const d = desktop[i], p = page.lines[i];
    if (!d || !p) {
      return { frame: i + 1, what: [`the run's length: the desktop ran ${desktop.length} ` +
        `frames, the page ${page.lines.length}`] };
    }
    const what = [];
    if (p[0] !== d[0]) what.push(`the tick (${d[0]} and ${p[0]})`);
    if (p[1] !== d[1]) what.push('the world');
    if (p[2] !== d[2]) what.push('the picture the game drew');
    if (page.shown[i] !== d[2]) what.push('the picture shown on the canvas');
    if (what.length) return { frame: i + 1, what };
  }
  return null;
}

// Where two state dumps differ: the first few fields, by path.
function fieldsDiffering(a, b, path = '', out = []) {
  if (out.length >= 6) return out;
  if (a !== null && b !== null && typeof a === 'object' && typeof b === 'object') {
    for (const key of new Set([...Object.keys(a), ...Object.keys(b)]))
      fieldsDiffering(a[key], b[key], Array.isArray(a) ? `${path}[${key}]` : `${path}.${key}`, out);
  } else if (JSON.stringify(a) !== JSON.stringify(b)) {
    out.push(`${path.replace(/^\./, '')}: desktop ${JSON.stringify(a)}, page ${JSON.stringify(b)}`);
  }
  return out;
}

// The two runs again up to `frame`, for the fields of the world and the
// pixels of the picture that differ there.
async function explain(name, frame) {
  const desktop = desktopRun(name, ['--frames', `${frame}`, '--dump-state', 'DIR/state.json',
                                    '--screenshot', `${frame}:DIR/shot.png`],
                             { state: 'state.json', shot: 'shot.png' });
  const page = await pageRun(name, `frames=${frame}&dump`, { state: '/tmp/state.json' }, frame,
                             true);
  const fields = fieldsDiffering(JSON.parse(desktop.state), JSON.parse(page.state));
  const rgb = decodePng(desktop.shot);
  const pixels = [];
  for (let i = 0; i < 320 * 200; ++i) {
    if ([0, 1, 2].some((c) => rgb[i * 3 + c] !== page.rgb[i * 3 + c])) pixels.push(i);
  }
  let picture = 'the same picture at the end of the run to that frame';
  if (pixels.length) {
    const xs = pixels.map((i) => i % 320), ys = pixels.map((i) => Math.floor(i / 320));
    const at = pixels[0], colour = (v) => v.slice(at * 3, at * 3 + 3).join(',');
    picture = `${pixels.length} pixels differ, in x ${Math.min(...xs)}..${Math.max(...xs)}, ` +
      `y ${Math.min(...ys)}..${Math.max(...ys)}; the first at ${at % 320},${Math.floor(at / 320)}: ` +
      `desktop ${colour(rgb)}, page ${colour(page.rgb)}`;
  }
  return `fields: ${fields.length ? fields.join('; ') : 'none'}\n  picture: ${picture}`;
}

test('whole runs give the desktop runner\'s world and pictures frame for frame', async () => {
  const desktop = {};
  for (const name of wholeRuns) {
    const run = desktopRun(name, ['--frame-digests', 'DIR/frames.txt'], { frames: 'frames.txt' });
    desktop[name] = { status: run.status, lines: frameLines(run.frames.toString()) };
  }
  // The pages at once: each is paced at 30 frames a second, and a
  // difference shows in any frame whatever the pace.
  const pages = await Promise.all(wholeRuns.map(async (name) => {
    const run = await pageRun(name, 'digests', { frames: '/tmp/frames.txt' },
                              desktop[name].lines.length);
    return { ...run, lines: frameLines(run.frames) };
  }));
  const failures = [];
  for (const [i, name] of wholeRuns.entries()) {
    const d = desktop[name], p = pages[i];
    const differs = firstDifference(d.lines, p);
    const last = d.lines.at(-1)[2];
    if (differs) {
      failures.push(`${name}: frame ${differs.frame} is the first that differs, in ` +
        `${differs.what.join(', ')}\n  ${await explain(name, differs.frame)}`);
    } else if (p.canvas !== last) {
      failures.push(`${name}: the canvas at the end is not the last picture put on it`);
    } else if (p.status !== d.status) {
      failures.push(`${name}: the page ended with status ${p.status}, the desktop with ${d.status}`);
    }
  }
  assert.deepEqual(failures, []);
  // Each run is long enough to have something to compare.
  for (const name of wholeRuns) assert.ok(desktop[name].lines.length >= 100, name);
});

// With ZORV_WEB_SHOTS=DIR, the page as these tests see it is kept there
// to be looked at.
async function keepShot(page, name) {
  const dir = process.env.ZORV_WEB_SHOTS;
  if (dir) await page.screenshot({ path: join(dir, `${name}.png`) });
}

// The pointer as the kit hands it to the game, in picture pixels.
function pointerInPicture(page) {
  return page.evaluate(() => {
    const p = new Int32Array(4);
    window.zorvGame.zorvKit.readInput(new Uint8Array(128), p, new Int32Array(12));
    return [p[0], p[1]];
  });
}

// Where a 4:3 picture as large as fits is on a screen of width x height.
function fitted(width, height) {
  const w = Math.min(width, (height * 4) / 3), h = (w * 3) / 4;
  return { left: (width - w) / 2, top: (height - h) / 2, width: w, height: h };
}

// How many of the canvas's pixels (every fourth across and down) the
// screenshot does not show at their place in `box`, and how many screenshot
// pixels outside `box` are not black.
async function shownIn(page, box) {
  const canvas = await canvasRgb(page);
  const shot = decodePngSized(await page.screenshot());
  const at = (x, y) => shot.rgb.slice((y * shot.width + x) * 3, (y * shot.width + x) * 3 + 3);
  let misplaced = 0, lit = 0;
  for (let y = 0; y < 200; y += 4)
    for (let x = 0; x < 320; x += 4) {
      const sx = Math.floor(box.left + ((x + 0.5) * box.width) / 320);
      const sy = Math.floor(box.top + ((y + 0.5) * box.height) / 200);
      const want = canvas.slice((y * 320 + x) * 3, (y * 320 + x) * 3 + 3);
      if (at(sx, sy).some((v, i) => Math.abs(v - want[i]) > 2)) ++misplaced;
    }
  for (let y = 0; y < shot.height; y += 5)
    for (let x = 0; x < shot.width; x += 5) {
      const inside = x >= box.left - 1 && x <= box.left + box.width && y >= box.top - 1 &&
        y <= box.top + box.height;
      if (!inside && at(x, y).some((v) => v > 0)) ++lit;
    }
  return { misplaced, lit };
}

test('F11 shows the picture at 4:3 on a wide and a tall screen, and the pointer lands on it', async () => {
  for (const [width, height] of [[1280, 800], [900, 1000]]) {
    const context = await browser.newContext({ viewport: { width, height } });
    const page = await context.newPage();
    await open(page);
    await waitForScreen(page, MainMenu);
    await press(page, 'F11', 100, 300);
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.waitForTimeout(300);
    const box = fitted(width, height);
    await keepShot(page, `full-${width}x${height}`);
    assert.deepEqual(await shownIn(page, box), { misplaced: 0, lit: 0 }, `${width} x ${height}`);
    // Points of the picture, its corners, and the black bars beside it.
    for (const [x, y] of [[0, 0], [319, 199], [160, 100], [37, 150], [300, 12]]) {
      await page.mouse.move(box.left + ((x + 0.5) * box.width) / 320,
                            box.top + ((y + 0.5) * box.height) / 200);
      assert.deepEqual(await pointerInPicture(page), [x, y], `${width} x ${height} at ${x},${y}`);
    }
    await page.mouse.move(1, 1);
    assert.deepEqual(await pointerInPicture(page), [0, 0]);
    await page.mouse.move(width - 1, height - 1);
    assert.deepEqual(await pointerInPicture(page), [319, 199]);
    // F11 again: back in the window, where the mouse is mapped over the canvas.
    await press(page, 'F11', 100, 300);
    await page.waitForFunction(() => document.fullscreenElement === null);
    const [px, py] = await at(page, 200, 50);
    await page.mouse.move(px, py);
    assert.deepEqual(await pointerInPicture(page), [200, 50]);
    await context.close();
  }
});

test('a small window shows the top of the picture, and the text scrolls below it', async () => {
  for (const [width, height] of [[400, 200], [320, 240], [800, 600], [1000, 300], [1280, 800]]) {
    const context = await browser.newContext({ viewport: { width, height } });
    const page = await context.newPage();
    await open(page);
    await waitForScreen(page, MainMenu);
    await keepShot(page, `window-${width}x${height}`);
    const r = await page.locator('#zorv').boundingBox();
    const what = `${width} x ${height}: picture at ${r.x},${r.y} ${r.width} x ${r.height}`;
    assert.ok(r.y >= 0 && r.x >= 0 && r.x + r.width <= width, what);
    // Whole in the window, at 4:3, and not shrunk below 70 % of its height.
    assert.ok(r.y + r.height <= height, what);
    assert.ok(Math.abs(r.width - (r.height * 4) / 3) <= 1.5, what);
    assert.ok(r.height >= Math.min(0.7 * height, (0.96 * width * 3) / 4) - 1.5, what);
    // The help is there to be scrolled to, whole.
    const help = await page.evaluate(() => {
      window.scrollTo(0, document.documentElement.scrollHeight);
      const b = document.getElementById('help').getBoundingClientRect();
      return { top: b.top >= 0, bottom: b.bottom <= innerHeight };
    });
    assert.deepEqual(help, { top: true, bottom: true }, what);
    await context.close();
  }
});

test('the sound waits for a key or click the browser counts, and the page says why', async () => {
  const warnings = [];
  for (const first of ['Alt', 'Control', 'Escape']) {
    const context = await browser.newContext();
    // Every AudioContext made, with whether the player had touched the page.
    await context.addInitScript(() => {
      window.zorvTestContexts = [];
      const Real = window.AudioContext;
      window.AudioContext = function (...args) {
        window.zorvTestContexts.push(navigator.userActivation.hasBeenActive);
        return new Real(...args);
      };
    });
    const page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    // Each evaluation is a gesture to the browser: none until the key.
    const started = page.waitForEvent('console', (m) => m.text().includes('Initializing'));
    await page.goto(`${origin}/index.html`);
    await started;
    await page.waitForTimeout(500);
    await press(page, first, 150, 300);
    const asleep = await page.evaluate(() => ({
      made: window.zorvTestContexts,
      state: window.zorvGame.zorvKit.audioState(),
      note: document.getElementById('sound-note')?.textContent ?? null,
    }));
    assert.deepEqual(asleep.made, [], `${first}: a context made before a gesture`);
    assert.notEqual(asleep.state, 'running', first);
    assert.match(asleep.note, /first click or key other than Alt, Ctrl, Shift or Esc/, first);
    await keepShot(page, `asleep-after-${first}`);
    // The next key the browser counts wakes it, and the note goes.
    await press(page, 'ArrowUp', 150, 300);
    const awake = await page.evaluate(() => ({
      made: window.zorvTestContexts,
      state: window.zorvGame.zorvKit.audioState(),
      note: document.getElementById('sound-note')?.textContent ?? null,
    }));
    assert.deepEqual(awake, { made: [true], state: 'running', note: '' }, first);
    await context.close();
  }
  assert.deepEqual(warnings.filter((w) => /AudioContext/.test(w)), []);
});

test('a page that cannot load the game says why instead of loading for ever', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const statusText = () => page.locator('#status').textContent();
  await page.goto(`file://${build}/index.html`);
  await page.waitForFunction(() => !/Loading/.test(document.getElementById('status').textContent),
                             null, { timeout: 10000 });
  assert.match(await statusText(), /cannot start from a file opened in the browser.*node web\/serve\.mjs/);
  await keepShot(page, 'from-a-file');
  for (const part of ['zorv.wasm', 'zorv.data', 'zorv.js']) {
    await page.route(`${origin}/${part}`, (r) => r.fulfill({ status: 404, body: '' }));
    await page.goto(`${origin}/index.html`);
    await page.waitForFunction(() => !/Loading/.test(document.getElementById('status').textContent),
                               null, { timeout: 10000 });
    assert.match(await statusText(), /^zorv could not load (its files \(see the console\)|zorv\.js)\.$/,
                 part);
    await page.unroute(`${origin}/${part}`);
  }
  await context.close();
});
