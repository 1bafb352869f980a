// zorv-node's fsync: this emscripten's own looks for a mount that a file of
// the machine's file system (NODERAWFS) does not have, and throws. The file
// is synced through Node.js instead; a folder, which Node.js cannot sync on
// every system, is taken as synced.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync: function (fd) {
    try {
      var stream = SYSCALLS.getStreamFromFD(fd);
      if (stream.nfd !== undefined) require('fs').fsyncSync(stream.nfd);
    } catch (e) {
      if (e && e.code === 'EISDIR') return 0;
      if (e && e.code) return 29;  // EIO
      throw e;
    }
    return 0;
  },
});
