// The page's files, laid out as an installed game: the program at
// /usr/bin/zorv (which /proc/self/exe names, as on Linux), its own files
// packed into the page at /usr/share/zorv, and the player's folder (the
// campaign log, missions saved in the editor, the recovery mission,
// zorv.ini) kept in the browser's storage. The game finds them as an
// installed game does: the player's folder first, then its own files, which
// it never writes; so only what the player wrote is stored, and a new
// release's missions and briefings are the ones flown.
//
// The storage holds a record a file, and each tab stores only the files that
// it wrote or removed: two tabs open at once never undo each other's saves.
// When the browser refuses or drops the storage, the page is told through
// onTrouble, in words for the player.
Module.zorvFolder = (function () {
  const program = '/usr/bin/zorv';
  const gameDir = '/usr/share/zorv';
  // $XDG_DATA_HOME/zorv in the page's home folder, as the game works it out.
  const playerDir = '/home/web_user/.local/share/zorv';
  // The database and record layout that the page used from the start (an
  // IDBFS mount at /player), so that every stored folder is read as it is.
  const database = '/player';
  const version = 21;
  const storeName = 'FILE_DATA';
  const keyPrefix = '/player/';
  // The earlier page copied the campaign into the player's folder on the
  // first visit, all in one go; copies within this much of the first one
  // are its own.
  const firstVisitSpread = 2000;
  // What the earlier page refreshed at every start: never the player's.
  const refreshed = /\.(pcx|fnt|shp|wav)$/i;

  let FS = null;
  let db = null;
  let gone = '';              // what the player is told once saving is over
  const changed = new Set();  // names written or removed since the last save
  const unsaved = new Set();  // names that a failed save did not store
  let saving = null;          // the save under way
  const folder = { onTrouble: () => {} };

  function reason(error) {
    if (!error) return 'no reason given';
    return error.name ? `${error.name}: ${error.message}` : String(error);
  }

  // An absolute path without '.', '..' or doubled slashes.
  function normal(path) {
    const parts = [];
    const whole = path.startsWith('/') ? path : `${FS.cwd()}/${path}`;
    for (const part of whole.split('/')) {
      if (part === '' || part === '.') continue;
      if (part === '..') parts.pop();
      else parts.push(part);
    }
    return `/${parts.join('/')}`;
  }

  // The name within the player's folder, or null for a path elsewhere.
  function nameOf(path) {
    const full = normal(String(path));
    if (!full.startsWith(playerDir + '/')) return null;
    const name = full.slice(playerDir.length + 1);
    return name.includes('/') ? null : name;
  }

  function isFile(path) {
    try {
      return FS.isFile(FS.stat(path).mode);
    } catch (e) {
      return false;
    }
  }

  function openDatabase() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(database, version);
      request.onupgradeneeded = () => {
        const store = request.result.objectStoreNames.contains(storeName)
          ? request.transaction.objectStore(storeName)
          : request.result.createObjectStore(storeName);
        if (!store.indexNames.contains('timestamp'))
          store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
      request.onblocked = () => reject(new Error('another tab holds an older storage open'));
    });
  }

  // Every stored file of the folder into the page's file system.
  function load() {
    return new Promise((resolve, reject) => {
      const transaction = db.transaction(storeName, 'readonly');
      const request = transaction.objectStore(storeName).openCursor();
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return;
        const key = String(cursor.key), entry = cursor.value;
        if (key.startsWith(keyPrefix) && entry && entry.contents) {
          const name = key.slice(keyPrefix.length);
          if (name && !name.includes('/')) {
            const path = `${playerDir}/${name}`;
            FS.writeFile(path, entry.contents);
            if (entry.mode) FS.chmod(path, entry.mode & 0o7777);
            const time = new Date(entry.timestamp).getTime();
            if (time) FS.utime(path, time, time);
          }
        }
        cursor.continue();
      };
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  }

  function recordChanges() {
    const mark = (path) => {
      const name = nameOf(path);
      if (name !== null) changed.add(name);
    };
    const wrap = (call, marks) => {
      const inner = FS[call];
      FS[call] = (...args) => {
        const result = inner(...args);
        marks(...args);
        return result;
      };
    };
    // A written file is stored once it is closed or renamed into place.
    wrap('close', (stream) => { if (stream && (stream.flags & 3) !== 0) mark(stream.path); });
    wrap('rename', (from, to) => { mark(from); mark(to); });
    wrap('unlink', (path) => mark(path));
  }

  // The earlier page's copies of the campaign, recognised by the ship shapes
  // that it alone put in the player's folder: the pictures, font, shapes and
  // sounds that it refreshed, whatever is the same as the packed file, and
  // the missions and briefings copied in on the first visit. Whatever the
  // player wrote after that stays.
  function dropCampaignCopies() {
    const packed = FS.readdir(gameDir).filter((n) => isFile(`${gameDir}/${n}`));
    const held = packed.filter((n) => isFile(`${playerDir}/${n}`));
    if (!held.includes('CAPITOL.SHP')) return;
    const mtime = (n) => FS.stat(`${playerDir}/${n}`).mtime.getTime();
    const kept = held.filter((n) => !refreshed.test(n));
    const first = Math.min(...kept.map(mtime));
    for (const name of held) {
      const mine = `${playerDir}/${name}`;
      const same = () => {
        const a = FS.readFile(mine), b = FS.readFile(`${gameDir}/${name}`);
        return a.length === b.length && a.every((v, i) => v === b[i]);
      };
      if (refreshed.test(name) || mtime(name) - first < firstVisitSpread || same())
        FS.unlink(mine);
    }
  }

  // The names in one transaction: a file of the folder is put, a name that
  // is no file there any more is removed.
  function store(names) {
    return new Promise((resolve, reject) => {
      const transaction = db.transaction(storeName, 'readwrite');
      const records = transaction.objectStore(storeName);
      for (const name of names) {
        const path = `${playerDir}/${name}`;
        if (isFile(path)) {
          const stat = FS.stat(path);
          records.put({ timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) },
                      keyPrefix + name);
        } else {
          records.delete(keyPrefix + name);
        }
      }
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  }

  // Lays the files out and reads the player's folder from the storage. The
  // game runs without it when the browser keeps nothing for the page.
  folder.open = async function (fileSystem) {
    FS = fileSystem;
    FS.mkdirTree(program.slice(0, program.lastIndexOf('/')));
    FS.symlink(program, '/proc/self/exe');
    FS.mkdirTree(playerDir);
    try {
      if (typeof indexedDB === 'undefined') throw new Error('no storage in this browser');
      db = await openDatabase();
      db.onclose = () => lose('the browser closed the storage: it was cleared, or is shutting down');
      await load();
    } catch (e) {
      db = null;
      gone = `This browser keeps no files for zorv (${reason(e)}): your progress and ` +
             'your missions are lost when the page is closed.';
      folder.onTrouble(gone);
    }
    recordChanges();
    dropCampaignCopies();
    return folder.save();
  };

  function lose(why) {
    db = null;
    gone = `zorv can no longer save in this browser (${why}): what you do from now on ` +
           'is not kept. Reload the page to keep your progress again.';
  }

  // Stores what changed, one save at a time. What a failed save did not
  // store waits for the next change, which tries again. Resolves true once
  // everything is stored.
  folder.save = function () {
    if (saving) return saving.then(() => folder.save());
    if (!changed.size) return Promise.resolve(folder.stored());
    for (const name of unsaved) changed.add(name);
    unsaved.clear();
    if (!db) {
      for (const name of changed) unsaved.add(name);
      changed.clear();
      folder.onTrouble(gone);
      return Promise.resolve(false);
    }
    const names = [...changed];
    changed.clear();
    saving = store(names).then(() => {
      folder.onTrouble('');
      return true;
    }, (e) => {
      for (const name of names) unsaved.add(name);
      // A connection that the browser is closing takes no more saves.
      if (e && e.name === 'InvalidStateError') lose(reason(e));
      folder.onTrouble(gone || `zorv could not save in this browser (${reason(e)}): what ` +
                       'you did since is not kept yet; the next change tries again.');
      return false;
    }).finally(() => { saving = null; });
    return saving;
  };

  // True once everything the game wrote is in the browser's storage.
  folder.stored = () => !changed.size && !unsaved.size && !saving;

  return folder;
})();
