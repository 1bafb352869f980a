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
    F12: 88, Pause: 119,
  };
  const maxPads = 4;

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
    if (down) wakeAudio();
  }

  function button(event, down) {
    toScreen(event);
    if (event.button === 0) pointer.left = down ? 1 : 0;
    if (event.button === 2) pointer.right = down ? 1 : 0;
    if (down) canvas.focus();
    if (down) wakeAudio();
    event.preventDefault();
  }

  // Web Audio: a buffer per sound, and the one looping voice (the engine).
  const audio = { context: null, buffers: [], loop: null };

  // Browsers let audio start only from a click or a key.
  function wakeAudio() {
    if (audio.context && audio.context.state !== 'running') audio.context.resume();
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
    // The device keys, the pointer, and for each of up to four pads of the
    // standard layout its buttons (a bit each) and left stick (-32767..32767).
    readInput(heldOut, pointerOut, padsOut) {
      heldOut.set(held);
      pointerOut[0] = pointer.x;
      pointerOut[1] = pointer.y;
      pointerOut[2] = pointer.left;
      pointerOut[3] = pointer.right;
      padsOut.fill(0);
      const pads = navigator.getGamepads ? navigator.getGamepads() : [];
      let n = 0;
      // A pad is read only while the page has the focus, as keys are.
      for (const pad of pads) {
        if (!pad || !pad.connected || n >= maxPads || !document.hasFocus()) continue;
        let buttons = 0;
        pad.buttons.forEach((b, i) => { if (b.pressed && i < 31) buttons |= 1 << i; });
        padsOut[n * 3] = buttons;
        padsOut[n * 3 + 1] = Math.round((pad.axes[0] || 0) * 32767);
        padsOut[n * 3 + 2] = Math.round((pad.axes[1] || 0) * 32767);
        ++n;
      }
      return quit ? 1 : 0;
    },
    movePointer(x, y) {
      pointer.x = x;
      pointer.y = y;
    },
    requestQuit() {
      quit = true;
    },
    audioOpen() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      audio.context = new Context();
      return true;
    },
    audioClose() {
      if (audio.context) audio.context.close();
      audio.context = null;
      audio.buffers = [];
      audio.loop = null;
    },
    audioLoad(sound, samples, rate) {
      const buffer = audio.context.createBuffer(1, samples.length, rate);
      const data = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; ++i) data[i] = samples[i] / 32768;
      audio.buffers[sound] = buffer;
    },
    // Volume 0..100; pan -100 (left) .. 100 (right).
    audioPlay(sound, volume, pan) {
      const c = audio.context, buffer = audio.buffers[sound];
      if (!c || c.state !== 'running' || !buffer) return;
      const source = c.createBufferSource();
      source.buffer = buffer;
      const gain = c.createGain();
      gain.gain.value = volume / 100;
      const panner = c.createStereoPanner();
      panner.pan.value = pan / 100;
      source.connect(gain).connect(panner).connect(c.destination);
      source.start();
      Module.zorvKit.soundsPlayed++;
    },
    // The engine: volume 0 silences it; the pitch is in percent.
    audioLoop(sound, volume, pitch) {
      const c = audio.context;
      if (!c) return;
      let loop = audio.loop;
      if (loop && (loop.sound !== sound || sound < 0)) {
        loop.gain.gain.setTargetAtTime(0, c.currentTime, 0.02);
        loop.source.stop(c.currentTime + 0.1);
        audio.loop = loop = null;
      }
      if (sound < 0 || !audio.buffers[sound]) return;
      if (!loop) {
        const source = c.createBufferSource();
        source.buffer = audio.buffers[sound];
        source.loop = true;
        const gain = c.createGain();
        gain.gain.value = 0;
        source.connect(gain).connect(c.destination);
        source.start();
        audio.loop = loop = { sound, source, gain };
      }
      // Eased, so that a change of speed does not click.
      loop.gain.gain.setTargetAtTime(volume / 100, c.currentTime, 0.05);
      loop.source.playbackRate.setTargetAtTime(pitch / 100, c.currentTime, 0.05);
    },
    audioState() {
      return audio.context ? audio.context.state : 'none';
    },
    soundsPlayed: 0,
    frames: 0,
    onFrame: null,
  };
})();
