// The page's side of the browser machine: it sizes the picture, turns the
// page's events into the game's input, shows the console and the end, and
// starts the module. The machine's side is src/plataforma/web/maquina_web.cpp.
// The site serves it after emscripten's script, in the same file; strict
// mode is asked for here, inside, so that it is this script's alone.
(function () {
  'use strict';
  var ANCHO = 640, ALTO = 480;
  var construccion = document.documentElement.getAttribute('data-construccion');
  var escena = document.getElementById('escena');
  var lienzo = document.getElementById('pantalla');
  var consola = document.getElementById('consola');
  var teclas = document.getElementById('teclas');
  var fin = document.getElementById('fin');
  var aviso = document.getElementById('aviso');
  var contexto = null;
  // The last picture presented, a view of the module's memory.
  var ultima = null;
  var primera_vista = false;

  // The running program, and the module compiled once for every start.
  var programa = null;
  var modulo = null;
  // The primary pointer as the game last heard of it.
  var raton = { x: 0, y: 0, botones: 0 };

  function avisa(texto) {
    aviso.textContent = texto;
    aviso.hidden = false;
    ajusta_la_primera_vez();
    tras_la_primera_vista();
  }

  // The picture is first sized when the program shows something, in the
  // same task: sized by the script, it cost a frame of its own between the
  // script and the module's start.
  var ajustada = false;
  function ajusta_la_primera_vez() {
    if (ajustada) return;
    ajustada = true;
    ajusta();
  }

  // The service worker, whose registration and copy of the whole site would
  // compete with the load, waits for the first picture; the load event
  // comes before it. Also called where no picture comes (a notice, the
  // console).
  var registrado = false;
  function tras_la_primera_vista() {
    if (registrado) return;
    registrado = true;
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(function () {});
  }

  // --- Size -----------------------------------------------------------------

  // The picture at k device pixels per picture pixel, k the largest whole
  // number that fits; where that is under 640 CSS pixels wide (a phone), the
  // largest 4:3 size that fits instead. Placed on whole device pixels, so
  // that every picture pixel covers the same number of them.
  function ajusta() {
    var dpr = window.devicePixelRatio || 1;
    var ancho = document.documentElement.clientWidth;
    var alto = document.documentElement.clientHeight;
    if (!teclas.hidden) {
      var lado = ancho * 3 > alto * 4;
      teclas.className = lado ? 'lado' : 'abajo';
      var r = teclas.getBoundingClientRect();
      if (lado) ancho -= r.width; else alto -= r.height;
    }
    var dw = Math.floor(ancho * dpr), dh = Math.floor(alto * dpr);
    var k = Math.floor(Math.min(dw / ANCHO, dh / ALTO));
    var pw, ph;
    if (k >= 1 && ANCHO * k / dpr >= ANCHO) {
      pw = ANCHO * k;
      ph = ALTO * k;
    } else {
      pw = Math.min(dw, Math.floor(dh * 4 / 3));
      pw -= pw % 4;
      ph = pw * 3 / 4;
    }
    escena.style.width = ancho + 'px';
    escena.style.height = alto + 'px';
    // A transform rather than a CSS size: layout rounds sizes and places to
    // 64ths of a CSS pixel, which at 1.25 or 3 device pixels per CSS pixel
    // is off a whole device pixel by the far edge, and the picture's columns
    // would then come out uneven.
    var x = Math.floor((dw - pw) / 2) / dpr, y = Math.floor((dh - ph) / 2) / dpr;
    lienzo.style.transform = 'translate(' + x + 'px,' + y + 'px) scale(' + pw / ANCHO / dpr + ')';
    repinta();
  }

  // devicePixelRatio changes with zoom and with moving to another screen,
  // without a resize where the CSS size stays.
  function vigila_densidad() {
    var consulta = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    consulta.addEventListener('change', function () {
      ajusta();
      vigila_densidad();
    }, { once: true });
  }

  // --- Input ----------------------------------------------------------------

  function despierta() {
    if (programa && programa.despierta) programa.despierta();
  }

  // The canvas is painted again from the last picture (a context restored,
  // a tab brought back), as the window repaints from its texture: the game
  // presents no picture it did not draw, and the replay of its recording
  // presents the same ones.
  function repinta() {
    if (ultima && contexto) contexto.putImageData(ultima, 0, 0);
  }

  // A key the game has no character for, by its KeyboardEvent.key name.
  function tecla_con_nombre(nombre) {
    if (!programa || nombre.length > 31) return;
    var destino = programa._colorines_nombre_de_tecla();
    for (var i = 0; i < nombre.length; i++) programa.HEAPU8[destino + i] = nombre.charCodeAt(i) & 0x7f;
    programa._colorines_tecla(nombre.length);
    despierta();
  }

  function caracter(c) {
    if (!programa) return;
    programa._colorines_caracter(c);
    despierta();
  }

  function teclea(nombre) {
    if (Array.from(nombre).length === 1) caracter(nombre.codePointAt(0));
    else tecla_con_nombre(nombre);
  }

  // Keys the browser keeps: reloading, its own fullscreen, its tools, and
  // every Ctrl or Meta chord (AltGr, reported as Ctrl+Alt, types characters).
  function es_del_navegador(e) {
    if (e.key === 'F5' || e.key === 'F11' || e.key === 'F12') return true;
    if (e.metaKey) return true;
    return e.ctrlKey && !e.getModifierState('AltGraph');
  }

  // Keys that are not keys yet: a dead key waiting for its letter, an input
  // method composing. Their default action builds the character.
  function es_a_medias(e) {
    return e.isComposing || e.key === 'Dead' || e.key === 'Process' || e.key === 'Unidentified';
  }

  window.addEventListener('keydown', function (e) {
    if (es_del_navegador(e) || es_a_medias(e)) return;
    e.preventDefault();
    if (e.altKey && e.key === 'Enter') {
      if (!e.repeat) alterna_pantalla_completa();
      return;
    }
    teclea(e.key);
  });

  function posicion(e) {
    var r = lienzo.getBoundingClientRect();
    var x = Math.floor((e.clientX - r.left) * ANCHO / r.width);
    var y = Math.floor((e.clientY - r.top) * ALTO / r.height);
    return {
      x: Math.min(ANCHO - 1, Math.max(0, x)),
      y: Math.min(ALTO - 1, Math.max(0, y))
    };
  }

  function envia_raton(x, y, botones) {
    raton = { x: x, y: y, botones: botones };
    if (!programa) return;
    programa._colorines_raton(x, y, botones);
    despierta();
  }

  function atiende_puntero(e) {
    if (!e.isPrimary) return;
    if (e.pointerType === 'touch') muestra_teclas();
    var p = posicion(e);
    var botones = e.type === 'pointercancel' ? 0 : e.buttons & 7;
    if (e.type === 'pointerdown') {
      lienzo.setPointerCapture(e.pointerId);
      e.preventDefault();
    }
    envia_raton(p.x, p.y, botones);
  }

  ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function (tipo) {
    lienzo.addEventListener(tipo, atiende_puntero);
  });
  // A press that loses its capture without a release (the tab hidden, the
  // window left) is released where it was.
  lienzo.addEventListener('lostpointercapture', function () {
    if (raton.botones !== 0) envia_raton(raton.x, raton.y, 0);
  });
  lienzo.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // Hidden, unfocused or rotated: no button stays held, and the picture is
  // shown again when it can be seen.
  function suelta_todo() {
    if (raton.botones !== 0) envia_raton(raton.x, raton.y, 0);
  }
  window.addEventListener('blur', suelta_todo);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) suelta_todo(); else ajusta();
  });
  window.addEventListener('resize', ajusta);
  window.addEventListener('pageshow', function (e) { if (e.persisted) ajusta(); });
  lienzo.addEventListener('contextrestored', repinta);

  // --- On-screen keys -------------------------------------------------------

  function muestra_teclas() {
    if (!teclas.hidden) return;
    teclas.hidden = false;
    ajusta();
  }

  teclas.addEventListener('pointerdown', function (e) {
    var boton = e.target.closest('button');
    e.preventDefault();
    if (boton) teclea(boton.getAttribute('data-tecla'));
  });
  teclas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  if (matchMedia('(pointer: coarse)').matches) muestra_teclas();

  // --- Fullscreen -----------------------------------------------------------

  function alterna_pantalla_completa() {
    var raiz = document.documentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (raiz.requestFullscreen) {
      raiz.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
    }
  }
  document.getElementById('completa').addEventListener('click', function (e) {
    e.currentTarget.blur();
    alterna_pantalla_completa();
  });

  // --- The recording --------------------------------------------------------

  // Every session (a load, «Volver a empezar») is recorded by the module as
  // the runner's script that replays it. The page keeps its lines in memory
  // and in IndexedDB, one record for each write, keyed by [session, number]
  // so that they read back in order; a reload loses none. The current
  // session and the one before it (or the last one played) are kept; older
  // ones are dropped.
  var LINEAS = 'lineas';
  var base = null;
  var sesion = null;

  // Null where the browser keeps nothing (storage refused, or none).
  function abre_base() {
    return base = base || new Promise(function (bien) {
      var pedido = indexedDB.open('colorines', 1);
      pedido.onupgradeneeded = function () { pedido.result.createObjectStore(LINEAS); };
      pedido.onsuccess = function () { bien(pedido.result); };
      pedido.onerror = function () { bien(null); };
    }).catch(function () { return null; });
  }

  // A transaction over the lines; resolves once it is committed or failed.
  // Without storage (refused, or full) the session lives on in memory. A
  // transaction whose requests are all made at once is committed at once.
  function en_base(modo, trabajo, de_una_vez) {
    return abre_base().then(function (db) {
      if (!db) return null;
      return new Promise(function (bien) {
        var tx, resultado = null;
        try {
          tx = db.transaction(LINEAS, modo);
          resultado = trabajo(tx.objectStore(LINEAS));
        } catch (e) { return bien(null); }
        tx.oncomplete = function () { bien(resultado); };
        tx.onerror = tx.onabort = function () { bien(null); };
        if (de_una_vez && tx.commit) tx.commit();
      });
    });
  }

  function de_la_sesion(n) { return IDBKeyRange.bound([n], [n, Infinity]); }

  // Keeps the sessions from n on, drops the older ones.
  function deja_desde(lineas, n) { lineas.delete(IDBKeyRange.upperBound([n], true)); }

  // The new session takes the number after the last one stored, in the same
  // transaction that drops the old ones: two pages starting at once still
  // get two numbers. The last session is kept if it was played; one that
  // was not (a reload straight after a reload) gives way to the one before
  // it, so that reloading twice does not lose the game worth a report.
  function numera(s) {
    return en_base('readwrite', function (lineas) {
      var caja = {};
      lineas.openKeyCursor(null, 'prev').onsuccess = function (e) {
        var ultima = e.target.result ? e.target.result.key[0] : 0;
        caja.numero = ultima + 1;
        lineas.put('', [caja.numero, -1]);
        if (!ultima) return;
        lineas.getAll(de_la_sesion(ultima)).onsuccess = function (g) {
          if (jugada(g.target.result.join(''))) return deja_desde(lineas, ultima);
          lineas.delete(de_la_sesion(ultima));
          lineas.openKeyCursor(IDBKeyRange.upperBound([ultima], true), 'prev').onsuccess = function (c) {
            if (c.target.result) deja_desde(lineas, c.target.result.key[0]);
          };
        };
      };
      return caja;
    }).then(function (caja) { s.numero = caja ? caja.numero : null; });
  }

  // After the last session's writes, so that it is whole in storage before
  // the new one counts it as the one before.
  function empieza_sesion() {
    var antes = sesion ? sesion.cadena : Promise.resolve();
    var s = sesion = { lineas: [], guardadas: 0, numero: null, pendiente: false };
    s.cadena = antes.then(function () { return numera(s); });
  }

  // The lines written since the last transaction, in one more. One
  // transaction at a time: a slow store holds up the stored copy, never the
  // game.
  function guarda(s) {
    s.pendiente = false;
    if (s.numero === null) return null;
    var desde = s.guardadas, hasta = s.lineas.length;
    return en_base('readwrite', function (lineas) {
      for (var i = desde; i < hasta; i++) lineas.put(s.lineas[i], [s.numero, i]);
    }, true).then(function () { s.guardadas = Math.max(s.guardadas, hasta); });
  }

  function graba(texto) {
    var s = sesion;
    s.lineas.push(texto);
    if (s.pendiente) return;
    s.pendiente = true;
    s.cadena = s.cadena.then(function () { return guarda(s); });
  }

  // The session before this one, as stored; null if there is none.
  function anterior(s) {
    return s.cadena.then(function () {
      if (s.numero === null) return null;
      var caja = {};
      return en_base('readonly', function (lineas) {
        lineas.openKeyCursor(IDBKeyRange.upperBound([s.numero], true), 'prev').onsuccess = function (e) {
          if (!e.target.result) return;
          var n = e.target.result.key[0];
          lineas.getAll(de_la_sesion(n)).onsuccess = function (g) {
            caja.texto = g.target.result.join('');
          };
        };
        return caja;
      }).then(function (c) { return c && c.texto ? c.texto : null; });
    });
  }

  // A key or a button pressed: a pointer that only crossed the picture on
  // its way to the download button is not a session worth a report.
  function jugada(texto) { return /^(tecla|codigo|pulsa|suelta)\b/m.test(texto); }

  // The current session if it has been played; otherwise (just after a
  // reload, or «Volver a empezar») the one before, which is then what a
  // player reporting a bug wants.
  function partida_a_descargar() {
    var s = sesion, actual = s.lineas.join('');
    if (jugada(actual)) return Promise.resolve(actual);
    return anterior(s).then(function (t) { return t || actual; });
  }

  // colorines-AAAAMMDD-HHMMSS.guion, at the session's start in its own
  // local time, as the recording's inicio and huso give it.
  function nombre_de(texto) {
    var segundos = (/^inicio (\d+)/m.exec(texto) || [0, 0])[1] - -(/^huso (-?\d+)/m.exec(texto) || [0, 0])[1];
    var iso = new Date(segundos * 1000).toISOString().replace(/[-:]/g, '');
    return 'colorines-' + iso.slice(0, 8) + '-' + iso.slice(9, 15) + '.guion';
  }

  function descarga(texto) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([texto], { type: 'text/plain;charset=utf-8' }));
    a.download = nombre_de(texto);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 60000);
  }

  document.getElementById('descarga').addEventListener('click', function (e) {
    e.currentTarget.blur();
    if (sesion) partida_a_descargar().then(descarga);
  });

  // --- The machine's page ---------------------------------------------------

  function escribe(texto) {
    ajusta_la_primera_vez();
    tras_la_primera_vista();
    consola.hidden = false;
    consola.textContent += texto;
    consola.scrollTop = consola.scrollHeight;
  }

  // The page says where the program is, on its root element: en-marcha
  // from the moment it takes input, then terminado with its status.
  function anota_programa(como, estado) {
    var raiz = document.documentElement;
    raiz.setAttribute('data-programa', como);
    if (estado === undefined) raiz.removeAttribute('data-estado');
    else raiz.setAttribute('data-estado', String(estado));
  }

  // The end panel keeps its buttons in #fin-botones, where others that act
  // on the finished program (a download of its session) would go beside
  // «Volver a empezar».
  function termina(estado) {
    programa = null;
    anota_programa('terminado', estado);
    document.getElementById('fin-texto').textContent =
      'Programa terminado (estado ' + estado + ')';
    fin.hidden = false;
    document.getElementById('otra-vez').focus();
  }

  var pagina = {
    abrePantalla: function () {
      ajusta_la_primera_vez();
      contexto = contexto || lienzo.getContext('2d', { alpha: false });
      if (!contexto) return false;
      contexto.imageSmoothingEnabled = false;
      consola.hidden = true;
      return true;
    },
    presenta: function (imagen, puntero) {
      ultima = imagen;
      contexto.putImageData(imagen, 0, 0);
      lienzo.style.cursor = puntero ? 'default' : 'none';
      // For the load benchmark: the frame that first shows a picture.
      if (!primera_vista) {
        primera_vista = true;
        requestAnimationFrame(function () {
          performance.mark('colorines-primer-fotograma');
          setTimeout(tras_la_primera_vista);
        });
      }
    },
    escribe: escribe,
    borraConsola: function () { consola.textContent = ''; },
    termina: termina,
    graba: graba,
    // Opened with ?prueba, the page keeps the checksum of every picture
    // presented, as the runner's trace gives them, for its tests.
    sumas: /[?&]prueba\b/.test(location.search) ? [] : null
  };
  if (pagina.sumas) {
    window.colorines_prueba = {
      sumas: function () { return pagina.sumas.slice(); },
      grabado: function () { return sesion.cadena; },
      // What «Descargar la partida» saves, for the engines whose driver
      // cannot catch a download.
      texto: function () { return partida_a_descargar(); }
    };
  }

  // The module is compiled once, from the moment this script runs, while the
  // page is laid out; each start is a fresh instance of it, as a new load
  // would give.
  function instancia(importaciones, listo) {
    modulo.then(function (m) {
      return WebAssembly.instantiate(m, importaciones);
    }).then(listo, function (error) {
      avisa('No se pudo cargar el juego: ' + error);
    });
    return {};
  }

  // A fresh program. Input reaches it from the moment its runtime is up,
  // before main has run to its first wait.
  function arranca() {
    empieza_sesion();
    if (pagina.sumas) pagina.sumas.length = 0;
    fin.hidden = true;
    consola.textContent = '';
    consola.hidden = true;
    raton = { x: 0, y: 0, botones: 0 };
    var opciones = {
      pagina: pagina,
      instantiateWasm: instancia,
      onRuntimeInitialized: function () {
        programa = opciones;
        anota_programa('en-marcha');
      },
      onAbort: function (motivo) { avisa('El juego se detuvo: ' + motivo); }
    };
    Colorines(opciones);
  }

  document.getElementById('otra-vez').addEventListener('click', function () {
    arranca();
  });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    lienzo.hidden = true;
    document.getElementById('descarga').hidden = true;
    avisa('Este navegador es demasiado antiguo para Colorines: no tiene WebAssembly.');
    return;
  }

  modulo = WebAssembly.compileStreaming(fetch('colorines.wasm?v=' + construccion));
  vigila_densidad();
  // Emscripten's script comes before this one; it only defines Colorines,
  // which a browser without WebAssembly never calls.
  if (typeof Colorines === 'function') arranca();
  else avisa('No se pudo cargar el juego.');
})();
