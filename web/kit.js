// The page's half of zorv's canvas backend (src/platform/web/canvas.cpp):
// the canvas, the keys and the mouse as the kit reads them, and the player's
// folder kept in the browser's storage. Loaded into the module before it
// starts.
Module.zorvKit = (function () {
  // PC scan codes by KeyboardEvent.code, as the desktop window maps its keys:
  // both Ctrls and both Alts are one key, the keypad digits are the cursor
  // keys.
  const scanCodes = {
    Escape: 1, Digit1: 2, Digit2: 3, Digit3: 4, Digit4: 5, Digit5: 6,
    Digit6: 7, Digit7: 8, Digit8: 9, Digit9: 10, Digit0: 11, Minus: 12,
    Equal: 13, Backspace: 14, Tab: 15, KeyQ: 16, KeyW: 17, KeyE: 18,
    KeyR: 19, KeyT: 20, KeyY: 21, KeyU: 22, KeyI: 23, KeyO: 24, KeyP: 25,
    BracketLeft: 26, BracketRight: 27, Enter: 28, NumpadEnter: 28,
    ControlLeft: 29, ControlRight: 29, KeyA: 30, KeyS: 31, KeyD: 32,
    KeyF: 33, KeyG: 34, KeyH: 35, KeyJ: 36, KeyK: 37, KeyL: 38,
    Semicolon: 39, Quote: 40, Backquote: 41, ShiftLeft: 42, Backslash: 43,
    IntlBackslash: 43, KeyZ: 44, KeyX: 45, KeyC: 46, KeyV: 47, KeyB: 48,
    KeyN: 49, KeyM: 50, Comma: 51, Period: 52, Slash: 53, NumpadDivide: 53,
    ShiftRight: 54, NumpadMultiply: 55, AltLeft: 56, AltRight: 56,
    Space: 57, CapsLock: 58, F1: 59, F2: 60, F3: 61, F4: 62, F5: 63,
    F6: 64, F7: 65, F8: 66, F9: 67, F10: 68, NumLock: 69, ScrollLock: 70,
    Home: 71, Numpad7: 71, ArrowUp: 72, Numpad8: 72, PageUp: 73,
    Numpad9: 73, NumpadSubtract: 74, ArrowLeft: 75, Numpad4: 75,
    Numpad5: 76, ArrowRight: 77, Numpad6: 77, NumpadAdd: 78, End: 79,
    Numpad1: 79, ArrowDown: 80, Numpad2: 80, PageDown: 81, Numpad3: 81,
    Insert: 82, Numpad0: 82, Delete: 83, NumpadDecimal: 83, F11: 87,
    F12: 88,
  };

  const held = new Uint8Array(128);
  const pointer = { x: 160, y: 100, left: 0, right: 0 };
  let quit = false;
  let canvas = null;
  let context = null;
  let image = null;

  function toScreen(event) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor(((event.clientX - r.left) * 320) / r.width);
    const y = Math.floor(((event.clientY - r.top) * 200) / r.height);
    pointer.x = Math.min(319, Math.max(0, x));
    pointer.y = Math.min(199, Math.max(0, y));
  }

  function key(event, down) {
    const code = scanCodes[event.code];
    if (code === undefined) return;
    // The game owns its keys: no scrolling, no browser shortcuts on Alt,
    // Tab or the function keys while it has the focus.
    event.preventDefault();
    if (down && code === 87 && !event.repeat) {
      if (document.fullscreenElement) document.exitFullscreen();
      else if (canvas.requestFullscreen) canvas.requestFullscreen();
    }
    held[code] = down ? 1 : 0;
  }

  function button(event, down) {
    toScreen(event);
    if (event.button === 0) pointer.left = down ? 1 : 0;
    if (event.button === 2) pointer.right = down ? 1 : 0;
    if (down) canvas.focus();
    event.preventDefault();
  }

  function releaseAll() {
    held.fill(0);
    pointer.left = pointer.right = 0;
  }

  return {
    open() {
      canvas = document.getElementById('zorv');
      if (!canvas) return false;
      context = canvas.getContext('2d');
      image = context.createImageData(320, 200);
      canvas.tabIndex = 0;
      canvas.addEventListener('keydown', (e) => key(e, true));
      canvas.addEventListener('keyup', (e) => key(e, false));
      canvas.addEventListener('mousemove', toScreen);
      canvas.addEventListener('mousedown', (e) => button(e, true));
      window.addEventListener('mouseup', (e) => button(e, false));
      canvas.addEventListener('contextmenu', (e) => e.preventDefault());
      // Releases would be lost with the focus; nothing stays held.
      canvas.addEventListener('blur', releaseAll);
      canvas.focus();
      return true;
    },
    close() {},
    show(rgba) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      Module.zorvKit.frames++;
      if (Module.zorvKit.onFrame) Module.zorvKit.onFrame();
    },
    readInput(heldOut, pointerOut) {
      heldOut.set(held);
      pointerOut[0] = pointer.x;
      pointerOut[1] = pointer.y;
      pointerOut[2] = pointer.left;
      pointerOut[3] = pointer.right;
      return quit ? 1 : 0;
    },
    movePointer(x, y) {
      pointer.x = x;
      pointer.y = y;
    },
    requestQuit() {
      quit = true;
    },
    frames: 0,
    onFrame: null,
  };
})();
