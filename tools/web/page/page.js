// The page around the game's WebAssembly build: the progress store in the
// browser's IndexedDB, one tab at a time writing it, sound and full screen
// from the first tap, gyro aiming, the offline cache, and the game's step
// stream for programs that drive the page (window.huntscope).
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const bar = document.querySelector('#bar > div');
  const statusLine = document.getElementById('status');
  const notice = document.getElementById('notice');
  const gyroButton = document.getElementById('gyro');
  const DATA_DIR = '/data';

  function showNotice(text, seconds) {
    notice.textContent = text;
    notice.style.display = 'block';
    if (seconds) setTimeout(() => { notice.style.display = 'none'; }, seconds * 1000);
  }

  // --- Sound: browsers start an AudioContext only from a tap or a key, so
  // every context the game makes is kept and resumed on the first one.
  const audioContexts = [];
  const BaseAudioContext = window.AudioContext || window.webkitAudioContext;
  if (BaseAudioContext) {
    const Kept = class extends BaseAudioContext {
      constructor(...args) { super(...args); audioContexts.push(this); }
    };
    window.AudioContext = Kept;
    window.webkitAudioContext = Kept;
  }
  function resumeSound() {
    for (const c of audioContexts) if (c.state === 'suspended') c.resume().catch(() => {});
  }

  // --- Full screen and landscape, asked on the first tap (they need one).
  let askedScreen = false;
  function askFullScreen() {
    if (askedScreen) return;
    askedScreen = true;
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || document.fullscreenElement) return;
    Promise.resolve(request.call(root, { navigationUI: 'hide' }))
      .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null)
      .catch(() => {});  // refused (desktop, iOS): play on in the window
  }
  function firstGesture() {
    resumeSound();
    askFullScreen();
  }
  for (const type of ['pointerup', 'touchend', 'keydown']) window.addEventListener(type, firstGesture, { capture: true });
  // Text selection, the long-press menu and double-tap zoom steal no gesture.
  for (const type of ['selectstart', 'contextmenu', 'dblclick', 'gesturestart']) {
    document.addEventListener(type, e => e.preventDefault(), { passive: false });
  }
  document.addEventListener('touchmove', e => e.preventDefault(), { passive: false });

  // --- The progress store: one tab owns it and saves it; another tab plays
  // on the saved progress without saving (as a second copy of the game on
  // a computer keeps its progress in memory).
  function ownStore() {
    if (navigator.locks && navigator.locks.request) {
      return new Promise(resolve => {
        navigator.locks.request('huntscope-progress', { ifAvailable: true }, lock => {
          resolve(!!lock);
          // Held while the page lives.
          return lock ? new Promise(() => {}) : undefined;
        }).catch(() => resolve(true));
      });
    }
    if (!window.BroadcastChannel) return Promise.resolve(true);
    // No locks (a page not served from a secure origin): ask the other tabs.
    return new Promise(resolve => {
      const channel = new BroadcastChannel('huntscope-progress');
      let owned = true;
      channel.onmessage = e => {
        if (e.data === 'owner?' && owned) channel.postMessage('owned');
        if (e.data === 'owned') owned = false;
      };
      channel.postMessage('owner?');
      setTimeout(() => resolve(owned), 250);
    });
  }

  let saving = false, saveAgain = false, storeOwned = false, storeReady = false;
  function save() {
    if (!storeOwned || !storeReady) return;
    if (saving) { saveAgain = true; return; }
    saving = true;
    Module.FS.syncfs(false, err => {
      saving = false;
      if (err) console.error('huntscope: the progress could not be saved to the browser storage', err);
      if (saveAgain) { saveAgain = false; save(); }
    });
  }

  // --- Gyro aiming: the phone's turn rates, integrated, turn the view.
  let gyroOn = false, lastMotion = 0;
  function setGyroButton() {
    gyroButton.setAttribute('aria-pressed', String(gyroOn));
    gyroButton.textContent = gyroOn ? 'GYRO AIM ON' : 'GYRO AIM OFF';
  }
  function onMotion(e) {
    const r = e.rotationRate;
    if (!r || r.beta === null || r.gamma === null) return;
    if (gyroButton.style.display !== 'block' && started) {
      gyroButton.style.display = 'block';
      setGyroButton();
    }
    const now = e.timeStamp || performance.now();
    const dt = lastMotion ? Math.min((now - lastMotion) / 1000, 0.1) : (e.interval || 16) / 1000;
    lastMotion = now;
    if (!gyroOn || !started) return;
    // Rates are about the device's own axes; the screen's right and up
    // axes turn with the orientation the page is shown in.
    const angle = ((screen.orientation && screen.orientation.angle) || window.orientation || 0) * Math.PI / 180;
    const b = r.beta, g = r.gamma;
    const up = b * Math.cos(angle) - g * Math.sin(angle);
    const right = -(b * Math.sin(angle) + g * Math.cos(angle));
    Module._hs_page_turn(right * dt, up * dt);
  }
  window.addEventListener('devicemotion', onMotion);
  gyroButton.addEventListener('click', () => {
    const turnOn = !gyroOn;
    const ask = turnOn && window.DeviceMotionEvent && DeviceMotionEvent.requestPermission
      ? DeviceMotionEvent.requestPermission() : Promise.resolve('granted');
    ask.then(answer => {
      if (answer !== 'granted') { showNotice('The browser keeps the phone\'s motion from the game.', 4); return; }
      gyroOn = Module._hs_page_gyro(turnOn ? 1 : 0) === 1;
      setGyroButton();
    }).catch(() => {});
  });

  // --- The game's module.
  let started = false, firstFrameMs = null;
  const frameLog = [];
  let readyResolve;
  const ready = new Promise(resolve => { readyResolve = resolve; });
  const errors = [];
  var Module = window.Module = {
    canvas,
    arguments: ['--data-dir', DATA_DIR],
    print: text => console.log(text),
    printErr: text => { console.warn(text); errors.push(text); },
    locateFile: file => file,
    setStatus: text => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      if (text) statusLine.textContent = text.replace(/\s*\(.*\)/, '…');
    },
    preRun: [() => {
      const FS = Module.FS;
      Module.ENV.HUNTSCOPE_CONTENT = '/content';
      Module.ENV.SDL_VIDEODRIVER = 'emscripten';
      FS.mkdir(DATA_DIR);
      FS.mount(FS.filesystems.IDBFS, {}, DATA_DIR);
      Module.addRunDependency('progress store');
      ownStore().then(owned => {
        storeOwned = owned;
        if (!owned) showNotice('huntscope is open in another tab: progress made here is not saved.', 0);
        FS.syncfs(true, err => {
          if (err) console.error('huntscope: the saved progress could not be read from the browser storage', err);
          storeReady = true;
          Module.removeRunDependency('progress store');
        });
      });
    }],
    onRuntimeInitialized: () => {
      loading.style.display = 'none';
      started = true;
      canvas.focus();
    },
    // Called by the game: a write reached the store file.
    hsStoreWritten: () => save(),
    // Called by the game after each frame it drew.
    hsFrame: (intervalMs, workMs) => {
      if (firstFrameMs === null) {
        firstFrameMs = performance.now();
        gyroOn = Module._hs_page_gyro(-1) === 1;
        setGyroButton();
        readyResolve();
        save();  // a store made or mended at launch is kept too
      }
      if (window.huntscope.recordFrames) frameLog.push([intervalMs, workMs]);
    },
  };
  // What is not saved yet is saved as the page goes away or out of sight.
  window.addEventListener('pagehide', save);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') save(); });

  // --- For programs that drive the page: the game's step stream, one step
  // (a JSON object or its text) in, the line it answers with out ('' for a
  // step that prints nothing).
  window.huntscope = {
    ready,
    step(step) {
      const line = typeof step === 'string' ? step : JSON.stringify(step);
      return Module.ccall('hs_page_step', 'string', ['string'], [line]).replace(/\n$/, '');
    },
    firstFrameMs: () => firstFrameMs,
    recordFrames: false,
    frames: () => frameLog.splice(0),
    errors: () => errors.slice(),
    storeOwned: () => storeOwned,
  };

  // --- Offline: the service worker keeps every file of the game.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(err => console.warn('huntscope: no offline copy', err));
    });
  }
})();
