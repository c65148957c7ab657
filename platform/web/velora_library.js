// The browser's side of the web front end and services, linked into the
// game with --js-library. The C++ side calls the vw_* functions; the page's
// events reach it through the velora_* functions the game exports. Every
// coordinate handed over is in the canvas's device pixels.

mergeInto(LibraryManager.library, {
  $VW: {
    canvas: null,
    ctx: null,
    // Plain objects: the library's objects are written out as text, and a
    // Map would not survive that.
    fields: {},
    fieldLayer: null,
    requests: {},
    audio: null,
    clips: [],
    voices: {},
    screenshots: {},
    // A string the C++ side owns and frees, or 0 for none.
    cString: function (text) {
      if (text === null || text === undefined) return 0;
      const size = lengthBytesUTF8(text) + 1;
      const ptr = _malloc(size);
      stringToUTF8(text, ptr, size);
      return ptr;
    },
    css: function (r, g, b, a) {
      return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' +
          Math.round(b * 255) + ',' + a + ')';
    },
    // Sets the canvas's font; setting it is slow, so only when it changes.
    setFont: function (px, bold) {
      const font = (bold ? 'bold ' : '') + px + 'px ' + VW.fontFamily;
      if (VW.currentFont !== font) {
        VW.ctx.font = font;
        VW.currentFont = font;
      }
      return font;
    },
    currentFont: '',
    measureSize: 100,
    // A font's ascent and line height, measured once at the measuring size
    // and scaled.
    metrics: [null, null],
    metricsOf: function (px, bold) {
      let m = VW.metrics[bold ? 1 : 0];
      if (!m) {
        VW.setFont(VW.measureSize, bold);
        const box = VW.ctx.measureText('Hgİş');
        const ascent = box.fontBoundingBoxAscent / VW.measureSize;
        const height = ascent + box.fontBoundingBoxDescent / VW.measureSize;
        m = isFinite(height) && height > 0 ? {ascent: ascent, height: height}
                                           : {ascent: 0.9, height: 1.2};
        VW.metrics[bold ? 1 : 0] = m;
      }
      return {ascent: m.ascent * px, height: m.height * px};
    },
    fontFamily: 'system-ui, -apple-system, Roboto, "Noto Sans", "DejaVu Sans", sans-serif',
    // A rounded rectangle's outline as the current path.
    // A text area's text gets smaller as it grows, down to three quarters of
    // its size, as the canvas fits a field's text in its box.
    fitField: function (input) {
      const full = parseFloat(input.dataset.px);
      if (!full) return;
      let px = full;
      input.style.fontSize = px + 'px';
      while (input.tagName === 'TEXTAREA' && px > full * 0.75 &&
             input.scrollHeight > input.clientHeight) {
        px = Math.max(full * 0.75, px - 1);
        input.style.fontSize = px + 'px';
      }
    },
    roundedPath: function (ctx, x, y, w, h, radius) {
      const r = Math.max(0, Math.min(radius, w / 2, h / 2));
      ctx.beginPath();
      ctx.moveTo(x + r, y);
      ctx.arcTo(x + w, y, x + w, y + h, r);
      ctx.arcTo(x + w, y + h, x, y + h, r);
      ctx.arcTo(x, y + h, x, y, r);
      ctx.arcTo(x, y, x + w, y, r);
      ctx.closePath();
    },
    start: function () {
      const canvas = document.getElementById('game');
      VW.canvas = canvas;
      VW.ctx = canvas.getContext('2d', {alpha: false});
      VW.fieldLayer = document.getElementById('fields');
      // The safe area's insets, as the page's styles resolve them; read when
      // the page changes size, not every frame.
      const safe = document.createElement('div');
      safe.style.cssText = 'position:fixed;inset:0;visibility:hidden;pointer-events:none;' +
          'padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
          'env(safe-area-inset-bottom) env(safe-area-inset-left)';
      document.body.appendChild(safe);
      VW.insets = [0, 0, 0, 0];
      const fit = function () {
        const dpr = window.devicePixelRatio || 1;
        const padding = getComputedStyle(safe);
        VW.insets = [padding.paddingTop, padding.paddingRight, padding.paddingBottom,
                     padding.paddingLeft].map((value) => (parseFloat(value) || 0) * dpr);
        const width = Math.max(1, Math.round(canvas.clientWidth * dpr));
        const height = Math.max(1, Math.round(canvas.clientHeight * dpr));
        if (canvas.width !== width || canvas.height !== height) {
          canvas.width = width;
          canvas.height = height;
          // A resized canvas starts from a fresh state.
          VW.currentFont = '';
        }
      };
      fit();
      window.addEventListener('resize', fit);
      const at = function (event) {
        const box = canvas.getBoundingClientRect();
        const dpr = window.devicePixelRatio || 1;
        return [(event.clientX - box.left) * dpr, (event.clientY - box.top) * dpr];
      };
      const pointer = function (kind) {
        return function (event) {
          if (!event.isPrimary) return;
          if (kind === 0) {
            VW.unlockAudio();
            if (document.activeElement && document.activeElement.tagName === 'INPUT') {
              // A tap beside the fields puts the phone's keyboard away.
              document.activeElement.blur();
            }
            canvas.setPointerCapture(event.pointerId);
          }
          const p = at(event);
          _velora_pointer(kind, p[0], p[1], event.pointerType === 'mouse' ? 0 : 1);
          event.preventDefault();
        };
      };
      // A phone's browser moves a tap that lands near an input onto the
      // input unless what lies under the finger takes clicks too: the
      // canvas's controls take them, through the pointer events above.
      canvas.addEventListener('click', function () {});
      canvas.addEventListener('pointerdown', pointer(0));
      canvas.addEventListener('pointermove', pointer(1));
      canvas.addEventListener('pointerup', pointer(2));
      canvas.addEventListener('pointercancel', pointer(3));
      canvas.addEventListener('pointerleave', pointer(4));
      canvas.addEventListener('wheel', function (event) {
        const dpr = window.devicePixelRatio || 1;
        const lines = event.deltaMode === 1 ? 40 : (event.deltaMode === 2 ? 800 : 1);
        _velora_wheel(event.deltaY * lines * dpr);
        event.preventDefault();
      }, {passive: false});
      window.addEventListener('keydown', function (event) {
        VW.unlockAudio();
        // The browser's own shortcuts stay the browser's.
        if (event.ctrlKey || event.metaKey || event.altKey) return;
        const typing = event.target && event.target.classList &&
                       event.target.classList.contains('field');
        if (event.key === 'Escape') {
          _velora_back();
          event.preventDefault();
        } else if (!typing || event.key === 'Enter') {
          const key = VW.cString(event.key);
          const pressed = _velora_key(key);
          _free(key);
          if (pressed) {
            if (typing) event.target.blur();
            event.preventDefault();
          }
        }
      });
      // For automation: where an object of the game lies and what it says.
      window.veloraInspect = function (name) {
        const text = VW.cString(name);
        const found = _velora_inspect(text);
        _free(text);
        const json = UTF8ToString(found);
        _free(found);
        return JSON.parse(json);
      };
      // The phone's back button walks the page's history: one entry of the
      // game's own stays ahead of the page, and each step back over it is
      // the back key.
      history.pushState({velora: 'back'}, '');
      window.addEventListener('popstate', function () {
        history.pushState({velora: 'back'}, '');
        _velora_back();
      });
    },
    // Browsers keep sound off until the page is touched or typed on.
    unlockAudio: function () {
      if (VW.audio && VW.audio.state === 'suspended') VW.audio.resume();
    },
  },

  vw_start__deps: ['$VW', 'malloc', 'free'],
  vw_start: function () {
    VW.start();
  },

  vw_view__deps: ['$VW'],
  vw_view: function (out) {
    HEAPF32[out >> 2] = VW.canvas.width;
    HEAPF32[(out >> 2) + 1] = VW.canvas.height;
    HEAPF32[(out >> 2) + 2] = window.devicePixelRatio || 1;
    for (let i = 0; i < 4; ++i) HEAPF32[(out >> 2) + 3 + i] = VW.insets[i];
  },

  vw_now: function () {
    return performance.now();
  },

  vw_clear__deps: ['$VW'],
  vw_clear: function (r, g, b, a) {
    const ctx = VW.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = VW.css(r, g, b, a);
    ctx.fillRect(0, 0, VW.canvas.width, VW.canvas.height);
  },

  vw_rect__deps: ['$VW'],
  vw_rect: function (x, y, w, h, radius, r, g, b, a) {
    const ctx = VW.ctx;
    ctx.fillStyle = VW.css(r, g, b, a);
    if (radius < 0.5) {
      ctx.fillRect(x, y, w, h);
      return;
    }
    VW.roundedPath(ctx, x, y, w, h, radius);
    ctx.fill();
  },

  vw_gradient__deps: ['$VW'],
  vw_gradient: function (x, y, w, h, radius, r1, g1, b1, a1, r2, g2, b2, a2) {
    const ctx = VW.ctx;
    const shade = ctx.createLinearGradient(0, y, 0, y + h);
    shade.addColorStop(0, VW.css(r1, g1, b1, a1));
    shade.addColorStop(1, VW.css(r2, g2, b2, a2));
    ctx.fillStyle = shade;
    VW.roundedPath(ctx, x, y, w, h, radius);
    ctx.fill();
  },

  vw_line__deps: ['$VW'],
  vw_line: function (x1, y1, x2, y2, width, r, g, b, a) {
    const ctx = VW.ctx;
    ctx.strokeStyle = VW.css(r, g, b, a);
    ctx.lineWidth = width;
    ctx.lineCap = 'square';
    ctx.beginPath();
    ctx.moveTo(x1, y1);
    ctx.lineTo(x2, y2);
    ctx.stroke();
  },

  vw_ring__deps: ['$VW'],
  vw_ring: function (x, y, w, h, radius, width, r, g, b, a) {
    const ctx = VW.ctx;
    ctx.strokeStyle = VW.css(r, g, b, a);
    ctx.lineWidth = width;
    VW.roundedPath(ctx, x, y, w, h, radius);
    ctx.stroke();
  },

  vw_clip__deps: ['$VW'],
  vw_clip: function (x, y, w, h) {
    const ctx = VW.ctx;
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
  },

  vw_unclip__deps: ['$VW'],
  vw_unclip: function () {
    VW.ctx.restore();
    // The font goes back with the rest of the saved state.
    VW.currentFont = '';
  },

  vw_measure__deps: ['$VW'],
  // Measured at one size and scaled: text widths grow with the size, and
  // every other size would be a font of its own for the browser to set up,
  // which costs more than the measuring (fitting text tries size after size).
  vw_measure: function (text, length, px, bold) {
    VW.setFont(VW.measureSize, bold);
    return VW.ctx.measureText(UTF8ToString(text, length)).width * px / VW.measureSize;
  },

  vw_line_height__deps: ['$VW'],
  vw_line_height: function (px, bold) {
    return VW.metricsOf(px, bold).height;
  },

  vw_text__deps: ['$VW'],
  vw_text: function (text, length, x, y, px, bold, r, g, b, a, rim, rr, rg, rb) {
    const ctx = VW.ctx;
    const line = UTF8ToString(text, length);
    // Lines are placed by their box's top, as the layout counted them.
    const top = y + VW.metricsOf(px, bold).ascent;
    VW.setFont(px, bold);
    ctx.textBaseline = 'alphabetic';
    if (rim > 0) {
      ctx.strokeStyle = VW.css(rr, rg, rb, a);
      ctx.lineWidth = 2 * rim;
      ctx.lineJoin = 'round';
      ctx.strokeText(line, x, top);
    }
    ctx.fillStyle = VW.css(r, g, b, a);
    ctx.fillText(line, x, top);
  },

  // The first frame the game drew, for the start-up figures.
  vw_first_drawn: function () {
    performance.mark('first-drawn-frame');
  },

  vw_redraw_mode: function () {
    return {whole: 1, checked: 2}[window.veloraRedraw] || 0;
  },

  vw_check_begin__deps: ['$VW'],
  vw_check_begin: function (part) {
    VW.kept = VW.ctx.getImageData(0, 0, VW.canvas.width, VW.canvas.height).data;
    VW.keptPart = part;
  },

  vw_check_end__deps: ['$VW'],
  vw_check_end: function () {
    const now = VW.ctx.getImageData(0, 0, VW.canvas.width, VW.canvas.height).data;
    let differing = 0;
    for (let i = 0; i < now.length; ++i) {
      if (now[i] !== VW.kept[i]) ++differing;
    }
    VW.kept = null;
    const checks = window.veloraRedrawChecks || {frames: 0, parts: 0, differing: 0, bytes: 0};
    checks.frames += 1;
    checks.parts += VW.keptPart ? 1 : 0;
    checks.differing += differing > 0 ? 1 : 0;
    checks.bytes += differing;
    window.veloraRedrawChecks = checks;
  },

  // The canvas as a PNG, kept for the page under its path; a page that
  // takes screenshots itself (window.veloraTakesScreenshots, as the
  // screenshot tool's) is asked for one instead, with the inputs over the
  // canvas, and says when it has it by clearing veloraScreenshotWanted.
  vw_save_png__deps: ['$VW'],
  vw_save_png: function (path) {
    if (window.veloraTakesScreenshots) {
      window.veloraScreenshotWanted = UTF8ToString(path);
    } else {
      VW.screenshots[UTF8ToString(path)] = VW.canvas.toDataURL('image/png');
    }
  },

  vw_screenshot_pending: function () {
    return window.veloraScreenshotWanted ? 1 : 0;
  },

  // --- text fields: real inputs over the canvas ---

  vw_field_theme__deps: ['$VW'],
  vw_field_theme: function (face, ink, placeholder, ring) {
    const style = document.documentElement.style;
    style.setProperty('--field-face', UTF8ToString(face));
    style.setProperty('--field-ink', UTF8ToString(ink));
    style.setProperty('--field-placeholder', UTF8ToString(placeholder));
    style.setProperty('--focus-ring', UTF8ToString(ring));
  },

  vw_field_open__deps: ['$VW'],
  vw_field_open: function (id, name, placeholder, maxLength, wraps) {
    // A field whose text wraps is a text area, so a long question shows in
    // lines as it is typed; it still holds one paragraph, so Enter is the
    // game's key there, never a line break.
    const input = document.createElement(wraps ? 'textarea' : 'input');
    if (wraps) {
      input.className = 'field wrapped';
      input.addEventListener('keydown', function (event) {
        if (event.key === 'Enter') event.preventDefault();
      });
    } else {
      input.type = 'text';
      input.className = 'field';
    }
    input.name = UTF8ToString(name);
    input.placeholder = UTF8ToString(placeholder);
    if (maxLength > 0) input.maxLength = maxLength;
    input.autocomplete = 'off';
    input.spellcheck = true;
    input.lang = 'tr';
    input.enterKeyHint = 'send';
    input.addEventListener('input', function () {
      const value = VW.cString(input.value);
      _velora_field_input(id, value);
      _free(value);
      VW.fitField(input);
    });
    input.addEventListener('focus', VW.unlockAudio);
    VW.fieldLayer.appendChild(input);
    VW.fields[id] = input;
  },

  vw_field_place__deps: ['$VW'],
  vw_field_place: function (id, x, y, w, h, padTop, padBottom, px, bold, align, shown, readOnly) {
    const input = VW.fields[id];
    if (!input) return;
    const dpr = window.devicePixelRatio || 1;
    input.style.left = x / dpr + 'px';
    input.style.top = y / dpr + 'px';
    input.style.width = w / dpr + 'px';
    input.style.height = h / dpr + 'px';
    input.style.paddingTop = padTop / dpr + 'px';
    input.style.paddingBottom = padBottom / dpr + 'px';
    input.dataset.px = px / dpr;
    input.style.fontWeight = bold ? 'bold' : 'normal';
    input.style.textAlign = ['left', 'center', 'right'][align];
    input.style.visibility = shown ? 'visible' : 'hidden';
    input.readOnly = !!readOnly;
    VW.fitField(input);
    if ((!shown || readOnly) && document.activeElement === input) input.blur();
  },

  vw_field_text__deps: ['$VW'],
  vw_field_text: function (id, text) {
    const input = VW.fields[id];
    if (!input) return;
    input.value = UTF8ToString(text);
    VW.fitField(input);
  },

  vw_console: function (level, line) {
    const write = [console.debug, console.info, console.warn, console.error][level] || console.log;
    write(UTF8ToString(line));
  },

  vw_field_focused__deps: ['$VW'],
  vw_field_focused: function () {
    for (const id in VW.fields) {
      if (VW.fields[id] === document.activeElement) return Number(id);
    }
    return 0;
  },

  vw_field_close__deps: ['$VW'],
  vw_field_close: function (id) {
    const input = VW.fields[id];
    if (!input) return;
    input.remove();
    delete VW.fields[id];
  },

  // --- fetch ---

  vw_http_start__deps: ['$VW', 'malloc', 'free'],
  vw_http_start: function (id, url, ifNoneMatch, maxBytes, stallSeconds, totalSeconds) {
    const abort = new AbortController();
    VW.requests[id] = abort;
    const address = UTF8ToString(url);
    const tag = UTF8ToString(ifNoneMatch);
    // A request that names its copy's tag gets the server's 304 itself: the
    // browser's cache stays out of a conditional request the page makes.
    const headers = tag ? {'If-None-Match': tag} : {};
    // A stall is less than a byte a second over the last `stallSeconds`
    // seconds, counted a second at a time; a silent server moves nothing.
    const seconds = new Array(stallSeconds).fill(0);
    let moved = 0;
    let tick = 0;
    const stall = setInterval(function () {
      seconds[tick++ % stallSeconds] = moved;
      moved = 0;
      if (tick >= stallSeconds && seconds.reduce((a, b) => a + b, 0) < stallSeconds) {
        stop('Operation too slow: less than 1 byte a second over the last ' + stallSeconds +
             ' seconds');
      }
    }, 1000);
    const total = setTimeout(function () {
      stop('Operation timed out after ' + totalSeconds + ' seconds');
    }, totalSeconds * 1000);
    abort.stopTimers = function () {
      clearInterval(stall);
      clearTimeout(total);
    };
    const fail = function (text) {
      if (!(id in VW.requests)) return;
      delete VW.requests[id];
      abort.stopTimers();
      const message = VW.cString(text);
      _velora_http_failed(id, message);
      _free(message);
    };
    const stop = function (text) {
      fail(text);
      abort.abort();
    };
    const tooLarge = 'Reply too large: the body is over ' + maxBytes + ' bytes';
    fetch(address, {signal: abort.signal, cache: 'no-store', credentials: 'omit', headers: headers})
        .then(async function (response) {
          // The page's policy keeps fetches to its own origin; a redirect
          // that left it anyway is not the game's server answering.
          const origin = new URL(response.url || address, location.href).origin;
          if (response.redirected && origin !== new URL(address, location.href).origin) {
            return stop('Redirect not followed: it leads to another origin (' + origin + ')');
          }
          // The reply's head arriving is a whole period's progress.
          moved += stallSeconds;
          const announced = Number(response.headers.get('content-length'));
          if (announced > maxBytes) {
            return stop(tooLarge);
          }
          const parts = [];
          let size = 0;
          if (response.body) {
            const reader = response.body.getReader();
            for (;;) {
              const chunk = await reader.read();
              if (chunk.done) break;
              size += chunk.value.length;
              moved += chunk.value.length;
              if (size > maxBytes) {
                return stop(tooLarge);
              }
              parts.push(chunk.value);
            }
          }
          if (!(id in VW.requests)) return;
          delete VW.requests[id];
          abort.stopTimers();
          const body = _malloc(Math.max(1, size));
          let at = body;
          for (const part of parts) {
            HEAPU8.set(part, at);
            at += part.length;
          }
          const reason = VW.cString(response.statusText);
          const type = VW.cString(response.headers.get('content-type') || '');
          const etag = VW.cString(response.headers.get('etag') || '');
          _velora_http_done(id, response.status, reason, type, etag, body, size);
          _free(reason);
          _free(type);
          _free(etag);
          _free(body);
        })
        .catch(function (error) {
          fail(navigator.onLine === false ? 'Couldn\'t connect to server: the device is offline'
                                          : 'Couldn\'t connect to server: ' + error.message);
        });
  },

  vw_http_abort__deps: ['$VW'],
  vw_http_abort: function (id) {
    const abort = VW.requests[id];
    if (!abort) return;
    delete VW.requests[id];
    abort.stopTimers();
    abort.abort();
  },

  // The body in the named charset, by the browser's own decoders; 0 when
  // the browser knows no such charset.
  vw_decode__deps: ['$VW', 'malloc'],
  vw_decode: function (label, bytes, length) {
    let decoder;
    try {
      decoder = new TextDecoder(UTF8ToString(label));
    } catch (e) {
      return 0;
    }
    return VW.cString(decoder.decode(HEAPU8.subarray(bytes, bytes + length)));
  },

  // --- storage ---

  vw_storage_get__deps: ['$VW', 'malloc'],
  vw_storage_get: function (key, failed) {
    try {
      HEAP32[failed >> 2] = 0;
      return VW.cString(window.localStorage.getItem(UTF8ToString(key)));
    } catch (e) {
      HEAP32[failed >> 2] = 1;
      return 0;
    }
  },

  vw_storage_set: function (key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // --- sound ---

  // Whether the browser has Web Audio; the context itself is made when a
  // sound first plays (making one costs the start-up a frame or more).
  vw_audio_available: function () {
    return (window.AudioContext || window.webkitAudioContext) ? 1 : 0;
  },

  // The sample rate of the page's audio context, made now if need be; 0
  // when none can be made.
  vw_audio_open__deps: ['$VW'],
  vw_audio_open: function () {
    if (!VW.audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      try {
        VW.audio = new Context();
      } catch (e) {
        return 0;
      }
    }
    return VW.audio.sampleRate;
  },

  vw_audio_clip__deps: ['$VW'],
  vw_audio_clip: function (index, samples, count) {
    const buffer = VW.audio.createBuffer(1, Math.max(1, count), VW.audio.sampleRate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    VW.clips[index] = buffer;
  },

  vw_audio_play__deps: ['$VW'],
  vw_audio_play: function (voice, index, loop) {
    const old = VW.voices[voice];
    if (old) old.stop();
    const source = VW.audio.createBufferSource();
    source.buffer = VW.clips[index];
    source.loop = !!loop;
    source.connect(VW.audio.destination);
    source.onended = function () {
      if (VW.voices[voice] === source) delete VW.voices[voice];
    };
    VW.voices[voice] = source;
    source.start();
  },

  vw_audio_stop__deps: ['$VW'],
  vw_audio_stop: function (voice) {
    const source = VW.voices[voice];
    if (!source) return;
    delete VW.voices[voice];
    source.stop();
  },

  // --- vibration and links ---

  vw_vibration_available: function () {
    return typeof navigator.vibrate === 'function' ? 1 : 0;
  },

  vw_vibrate: function (milliseconds) {
    navigator.vibrate(milliseconds);
  },

  vw_open_link: function (url) {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  },

  vw_scenario_done__deps: ['$VW'],
  vw_scenario_done: function (code) {
    window.veloraScenario = {code: code, screenshots: VW.screenshots};
  },
});
