// The page's half of zorv's canvas backend (src/platform/web/canvas.cpp):
// the canvas, the keys and the mouse as the kit reads them (the player's
// folder is web/folder.js). Loaded into the module before it starts.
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

  // Where the 320 x 200 picture is on the page: inside the canvas's border
  // and padding (the full screen letterboxes it with padding), and where
  // the style fits it into its box keeping 16:10, the part it fills.
  function pictureBox() {
    const r = canvas.getBoundingClientRect();
    const s = getComputedStyle(canvas);
    const side = (name) => (parseFloat(s[name]) || 0);
    let left = r.left + side('borderLeftWidth') + side('paddingLeft');
    let top = r.top + side('borderTopWidth') + side('paddingTop');
    let width = r.right - side('borderRightWidth') - side('paddingRight') - left;
    let height = r.bottom - side('borderBottomWidth') - side('paddingBottom') - top;
    if (s.objectFit === 'contain' || s.objectFit === 'scale-down') {
      const scale = Math.min(width / 320, height / 200);
      left += (width - 320 * scale) / 2;
      top += (height - 200 * scale) / 2;
      width = 320 * scale;
      height = 200 * scale;
    }
    return { left, top, width: Math.max(width, 1), height: Math.max(height, 1) };
  }

  function toScreen(event) {
    const r = pictureBox();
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
      else if (canvas.requestFullscreen) canvas.requestFullscreen().catch(() => {});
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

  // Web Audio: a buffer per sound, and the one looping voice (the engine).
  // The context is made only once the browser lets it sound, so that no
  // load warns that it was not allowed to start.
  const audio = { wanted: false, context: null, buffers: [], loop: null };
  const AudioContextType = typeof window === 'object' &&
    (window.AudioContext || window.webkitAudioContext);

  // Browsers let audio start only after the player's first click or key,
  // and Alt, Ctrl, Shift and Esc do not count: until then the page says
  // why nothing is heard.
  function mayStartAudio() {
    const activation = navigator.userActivation;
    return !activation || activation.hasBeenActive;
  }

  function soundNote(text) {
    const note = document.getElementById('sound-note');
    if (note && note.textContent !== text) note.textContent = text;
  }

  function wakeAudio() {
    if (!audio.wanted) return;
    if (!audio.context && mayStartAudio()) {
      try {
        audio.context = new AudioContextType();
      } catch (e) {
        console.warn('zorv: no sound:', e.message);
        audio.wanted = false;
        return;
      }
    }
    const c = audio.context;
    if (c && c.state !== 'running' && mayStartAudio()) {
      c.resume().then(() => soundNote(''), () => {});
    }
    const asleep = !c || c.state !== 'running';
    soundNote(asleep && !mayStartAudio()
      ? 'The sound starts at your first click or key other than Alt, Ctrl, Shift ' +
        'or Esc: the browser lets a page play sound only then.'
      : '');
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
      // Any of the player's gestures on the page may let the sound start.
      for (const type of ['keydown', 'keyup', 'pointerdown', 'pointerup', 'touchend'])
        window.addEventListener(type, wakeAudio, true);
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
      if (!AudioContextType || typeof AudioBuffer !== 'function') return false;
      audio.wanted = true;
      if (mayStartAudio()) wakeAudio();
      return true;
    },
    audioClose() {
      if (audio.context) audio.context.close();
      audio.wanted = false;
      audio.context = null;
      audio.buffers = [];
      audio.loop = null;
      soundNote('');
    },
    audioLoad(sound, samples, rate) {
      const buffer = new AudioBuffer({ numberOfChannels: 1, length: samples.length,
                                       sampleRate: rate });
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
