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
    tras_la_primera_vista();
    ajusta_la_primera_vez();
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

  // Nothing but the picture is laid out and drawn on the way to the first
  // frame; the rest comes once that frame is out. The corner's controls:
  // the first layout of their text asks the system for fonts, some 0.3 to
  // 1 ms a name, and the names that fail are tried too. The settings
  // panel's controls: the browser scans the form controls it finds in the
  // parsed document (Chromium's autofill, some 4 ms). The service worker,
  // whose registration and copy of the whole site would compete with the
  // load. Also called where no picture comes (a notice, the console).
  var registrado = false;
  function tras_la_primera_vista() {
    if (registrado) return;
    registrado = true;
    monta_panel();
    esquina.hidden = false;
    if (ajustada) ajusta();
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(function () {});
  }

  // Once the frame that shows the first picture is out: an intersection
  // observer's first report is worked out in the first frame after it
  // starts and delivered in a task after that frame. It follows the frames,
  // not the timers, so a test's paused clock holds none of this back.
  function tras_el_primer_fotograma() {
    if (typeof IntersectionObserver !== 'function') return tras_la_primera_vista();
    var observador = new IntersectionObserver(function () {
      observador.disconnect();
      tras_la_primera_vista();
    });
    observador.observe(lienzo);
  }

  // --- Size -----------------------------------------------------------------

  var vista = document.getElementById('vista');
  var lupa = document.getElementById('lupa');
  var gire = document.getElementById('gire');
  var esquina = document.getElementById('esquina');
  var contexto_vista = null, contexto_lupa = null;
  // How the picture fills the free area: auto, entera or llena.
  var modo = 'auto';
  // Device pixels of #escena: the free area, the mode's picture in it, and
  // the zoomed picture (null when not zoomed).
  var dpr = 1;
  var area = { x: 0, y: 0, ancho: ANCHO, alto: ALTO };
  var encuadre = { x: 0, y: 0, ancho: ANCHO, alto: ALTO };
  var zoom = null;
  // The program whose last picture the view shows: it outlives the
  // program's end, and gives way to a new one only at its first picture.
  var de_la_vista = null, siguiente = null;
  var vista_entera = true;
  // The first picture goes out as #pantalla has it, scaled by the browser,
  // and the sharp view follows once that frame is shown: the module's code
  // is not fully compiled yet, and scaling the view then would hold the
  // first frame back some 15 ms. Null while it waits for that frame.
  var vista_lista = false;
  // A touch screen: larger corner controls, and the portrait hint.
  var tactil = false;

  // The picture in a free area of W x H device pixels at r device pixels
  // per CSS pixel. The fit is the largest 4:3 size, its width a multiple of
  // 4; auto takes the whole scale instead where it is at least 0.85 of the
  // fit and no smaller in CSS pixels than the picture itself; entera takes
  // it wherever there is one. Centred, the origin rounded down.
  function tamano_de(W, H, r, como) {
    var M = Math.min(W, Math.floor(4 * H / 3));
    var ajustado = M - M % 4;
    var k = Math.floor(M / ANCHO);
    var entera = k >= 1 &&
      (como === 'entera' || como === 'auto' && k >= r && 20 * ANCHO * k >= 17 * M);
    var w = entera ? ANCHO * k : ajustado, h = entera ? ALTO * k : ajustado * 3 / 4;
    return { x: Math.floor((W - w) / 2), y: Math.floor((H - h) / 2), ancho: w, alto: h };
  }

  // The corner controls go in the bar above the picture, or beside it
  // stacked; where neither holds them, in a strip of their own taken from
  // the top of the free area. Gives the strip's height in CSS pixels.
  function coloca_esquina(ancho, alto, derecha) {
    // Hidden until the first picture is out: nothing to place, nor to lay
    // out for it.
    if (esquina.hidden) return 0;
    esquina.style.right = derecha + 'px';
    esquina.style.maxWidth = ancho + 'px';
    esquina.className = 'fila';
    var fila = esquina.getBoundingClientRect();
    if (fila.height <= encuadre.y / dpr) return 0;
    var barra = (area.ancho - encuadre.x - encuadre.ancho) / dpr;
    esquina.className = 'columna';
    esquina.style.maxWidth = barra + 'px';
    var columna = esquina.getBoundingClientRect();
    // Narrower than its words, a control would spill over the picture.
    if (esquina.scrollWidth <= esquina.clientWidth && columna.height <= alto) return 0;
    esquina.className = 'fila';
    esquina.style.maxWidth = ancho + 'px';
    return fila.height;
  }

  // On a touch screen in portrait, a line in the bar under the picture.
  function coloca_gire() {
    var raiz = document.documentElement;
    gire.hidden = !(tactil && raiz.clientHeight > raiz.clientWidth) || zoom !== null;
    if (gire.hidden) return;
    gire.style.width = area.ancho / dpr + 'px';
    gire.style.top = (encuadre.y + encuadre.alto) / dpr + 'px';
  }

  // The free area is the page less the on-screen keys, beside the picture
  // on a wide screen and under it otherwise; the zoom goes back to the
  // mode's size whenever the area changes.
  function ajusta() {
    dpr = window.devicePixelRatio || 1;
    var pagina_ancho = document.documentElement.clientWidth;
    var ancho = pagina_ancho;
    var alto = document.documentElement.clientHeight;
    if (!teclas.hidden) {
      var lado = ancho * 3 > alto * 4;
      teclas.className = lado ? 'lado' : 'abajo';
      var r = teclas.getBoundingClientRect();
      if (lado) ancho -= r.width; else alto -= r.height;
    }
    escena.style.width = ancho + 'px';
    escena.style.height = alto + 'px';
    var W = Math.floor(ancho * dpr), H = Math.floor(alto * dpr);
    area = { x: 0, y: 0, ancho: W, alto: H };
    encuadre = tamano_de(W, H, dpr, modo);
    var franja = Math.ceil(coloca_esquina(ancho, alto, pagina_ancho - ancho) * dpr);
    if (franja > 0) {
      area = { x: 0, y: franja, ancho: W, alto: Math.max(0, H - franja) };
      encuadre = tamano_de(area.ancho, area.alto, dpr, modo);
      encuadre.y += franja;
    }
    esquina_medida = medida_de_la_esquina();
    zoom = null;
    apunta = pellizco = null;
    lupa.hidden = true;
    esquina.style.visibility = '';
    coloca_gire();
    coloca();
  }

  // #pantalla is laid out exactly where the picture is shown, and #vista
  // over the part of it that can be seen. A transform rather than a CSS
  // size: layout rounds sizes and places to 64ths of a CSS pixel, which at
  // 1.25 or 3 device pixels per CSS pixel is off a whole device pixel by the
  // far edge, and the picture's columns would then come out uneven.
  function coloca() {
    var p = zoom || encuadre;
    lienzo.style.transform = 'translate(' + p.x / dpr + 'px,' + p.y / dpr + 'px) scale(' +
      p.ancho / ANCHO / dpr + ')';
    var v = interseccion(p, area);
    if (vista.width !== v.ancho || vista.height !== v.alto) {
      vista.width = v.ancho;
      vista.height = v.alto;
      contexto_vista = null;
    }
    vista.style.width = v.ancho + 'px';
    vista.style.height = v.alto + 'px';
    vista.style.transform = 'translate(' + v.x / dpr + 'px,' + v.y / dpr + 'px) scale(' + 1 / dpr + ')';
    vista_entera = true;
    repinta();
    coloca_panel();
    coloca_marcador();
  }

  function interseccion(a, b) {
    var x = Math.max(a.x, b.x), y = Math.max(a.y, b.y);
    var x1 = Math.min(a.x + a.ancho, b.x + b.ancho), y1 = Math.min(a.y + a.alto, b.y + b.alto);
    return { x: x, y: y, ancho: Math.max(0, x1 - x), alto: Math.max(0, y1 - y) };
  }

  // The part r of the last picture at the size t (device pixels, r within
  // 0..t), sharp, by the module's own scaling, put on g at (x, y): a band of
  // rows at a time, as the module hands them over.
  function escala(g, t, r, x, y) {
    var m = de_la_vista;
    for (var fila = 0; fila < r.alto;) {
      var n = m._colorines_vista(t.ancho, t.alto, r.x, r.y + fila, r.ancho, r.alto - fila);
      if (!n) return;
      var datos = new Uint8ClampedArray(m.HEAPU8.buffer, m._colorines_vista_datos(), r.ancho * n * 4);
      g.putImageData(new ImageData(datos, r.ancho, n), x, y + fila);
      fila += n;
    }
  }

  // The view drawn again where the picture changed (a rectangle of picture
  // pixels), or all of it. Device pixels that take any part of a changed
  // picture pixel are drawn again.
  function pinta_vista(cambio) {
    if (!de_la_vista || !ultima || !vista_lista) return;
    contexto_vista = contexto_vista || vista.getContext('2d', { alpha: false });
    if (!contexto_vista) return;
    var p = zoom || encuadre, v = interseccion(p, area);
    var r = { x: v.x - p.x, y: v.y - p.y, ancho: v.ancho, alto: v.alto };
    if (cambio && !vista_entera) {
      var x0 = Math.max(r.x, Math.floor(cambio.x * p.ancho / ANCHO));
      var y0 = Math.max(r.y, Math.floor(cambio.y * p.alto / ALTO));
      var x1 = Math.min(r.x + r.ancho, Math.ceil((cambio.x + cambio.ancho) * p.ancho / ANCHO));
      var y1 = Math.min(r.y + r.alto, Math.ceil((cambio.y + cambio.alto) * p.alto / ALTO));
      if (x0 >= x1 || y0 >= y1) return;
      r = { x: x0, y: y0, ancho: x1 - x0, alto: y1 - y0 };
    }
    vista_entera = false;
    if (r.ancho > 0 && r.alto > 0) escala(contexto_vista, p, r, r.x - (v.x - p.x), r.y - (v.y - p.y));
  }

  function muestra_la_vista() {
    vista_lista = true;
    vista_entera = true;
    pinta_vista(null);
    vista.hidden = false;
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

  // The corner's size can change after a layout (its controls shown or
  // hidden, their text): the bars are chosen again for its new size, once
  // the picture has been sized a first time.
  function medida_de_la_esquina() {
    if (esquina.hidden) return '0x0';
    var r = esquina.getBoundingClientRect();
    return r.width + 'x' + r.height;
  }
  var esquina_medida = null;
  if (window.ResizeObserver) {
    new ResizeObserver(function () {
      if (esquina_medida !== null && medida_de_la_esquina() !== esquina_medida) ajusta();
    }).observe(esquina);
  }

  // The size mode in force; the zoom goes back to the new mode's size.
  function pon_modo(como) {
    modo = como;
    ajusta();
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
    vista_entera = true;
    pinta_vista(null);
    if (apunta) apunta_a(apunta.cx, apunta.cy);
  }

  // A key the game has no character for, by its KeyboardEvent.key name.
  // A key held down repeats: the keyboard pointer clicks once for it.
  function tecla_con_nombre(nombre, repetida) {
    if (!programa || nombre.length > 31) return;
    var destino = programa._colorines_nombre_de_tecla();
    for (var i = 0; i < nombre.length; i++) programa.HEAPU8[destino + i] = nombre.charCodeAt(i) & 0x7f;
    programa._colorines_tecla(nombre.length, repetida ? 1 : 0);
    despierta();
  }

  function caracter(c, repetida) {
    if (!programa) return;
    programa._colorines_caracter(c, repetida ? 1 : 0);
    despierta();
  }

  function teclea(nombre, repetida) {
    if (Array.from(nombre).length === 1) caracter(nombre.codePointAt(0), repetida);
    else tecla_con_nombre(nombre, repetida);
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

  // F1 to F4 are the page's, with or without Shift; the game never hears
  // them. With Alt they stay the desktop's and the browser's (Alt+F4).
  // While the panel is open the keys are its own, and Esc closes it.
  window.addEventListener('keydown', function (e) {
    if (es_del_navegador(e)) return;
    if (/^F[1-4]$/.test(e.key)) {
      if (e.altKey) return;
      e.preventDefault();
      if (!e.repeat) atajo(e.key);
      return;
    }
    if (panel_abierto()) {
      if (e.key === 'Escape') {
        e.preventDefault();
        cierra_panel();
      } else if (e.code === 'Tab') {
        // By its place: WebKit names Shift+Tab no key at all.
        e.preventDefault();
        tabula(e.shiftKey);
      }
      return;
    }
    if (es_a_medias(e)) return;
    e.preventDefault();
    if (e.altKey && e.key === 'Enter') {
      if (!e.repeat) alterna_pantalla_completa();
      return;
    }
    teclea(e.key, e.repeat);
  });

  // The picture pixel under a point of the page, clamped to the picture,
  // and whether the point is on the part of the picture that can be seen.
  function en_la_imagen(cx, cy) {
    var r = lienzo.getBoundingClientRect(), e = escena.getBoundingClientRect();
    var x = Math.floor((cx - r.left) * ANCHO / r.width);
    var y = Math.floor((cy - r.top) * ALTO / r.height);
    var v = interseccion(zoom || encuadre, area);
    var dx = (cx - e.left) * dpr - v.x, dy = (cy - e.top) * dpr - v.y;
    return {
      x: Math.min(ANCHO - 1, Math.max(0, x)),
      y: Math.min(ALTO - 1, Math.max(0, y)),
      dentro: x >= 0 && x < ANCHO && y >= 0 && y < ALTO && dx >= 0 && dx < v.ancho && dy >= 0 && dy < v.alto
    };
  }

  function posicion(e) { return en_la_imagen(e.clientX, e.clientY); }

  function envia_raton(x, y, botones) {
    raton = { x: x, y: y, botones: botones };
    if (!programa) return;
    programa._colorines_raton(x, y, botones);
    despierta();
  }

  // Mouse and pen: a press is a press. Touch has its own handling below.
  function atiende_puntero(e) {
    if (!e.isPrimary || e.pointerType === 'touch') return;
    // The system pointer shows where the mouse is again.
    if (marcador_en) quita_marcador();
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
  // A browser moves a touch that lands near a button onto the button; one
  // that lands on the picture must stay there, and only elements that take
  // clicks count as landing places.
  lienzo.addEventListener('click', function (e) { e.preventDefault(); });

  // Hidden, unfocused or rotated: no button stays held, and the picture is
  // shown again when it can be seen.
  function suelta_todo() {
    if (raton.botones !== 0) envia_raton(raton.x, raton.y, 0);
    anula_toques();
  }
  window.addEventListener('blur', suelta_todo);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) suelta_todo(); else ajusta();
  });
  window.addEventListener('resize', ajusta);
  window.addEventListener('pageshow', function (e) { if (e.persisted) ajusta(); });
  lienzo.addEventListener('contextrestored', repinta);

  // --- Settings -------------------------------------------------------------

  // Shapes on the cells, the keyboard as a pointer, the size mode. They are
  // kept in the browser's storage; where it cannot be written (a private
  // window) they hold for the visit.
  var CLAVE_AJUSTES = 'colorines-ajustes';
  var MODOS = ['auto', 'entera', 'llena'];
  var panel = document.getElementById('ajustes');
  var boton_ajustes = document.getElementById('abre-ajustes');
  var esquina_ajustes = document.getElementById('esquina');
  // Null until the panel's controls are in the page, after the first
  // picture.
  var controles = null;
  var ajustes = lee_ajustes();
  var foco_previo = null;

  // Storage is anyone's to edit: only the values the page knows count.
  function lee_ajustes() {
    var a = { formas: false, teclado: false, escala: 'auto' };
    try {
      var g = JSON.parse(localStorage.getItem(CLAVE_AJUSTES));
      if (g && typeof g.formas === 'boolean') a.formas = g.formas;
      if (g && typeof g.teclado === 'boolean') a.teclado = g.teclado;
      if (g && MODOS.indexOf(g.escala) >= 0) a.escala = g.escala;
    } catch (e) { /* refused or unreadable: the defaults */ }
    return a;
  }

  function cambia_ajuste(clave, valor) {
    ajustes[clave] = valor;
    try {
      localStorage.setItem(CLAVE_AJUSTES, JSON.stringify(ajustes));
    } catch (e) { /* for this visit only */ }
    aplica_ajustes();
  }

  // The machine repaints from the last picture: a switch presents nothing.
  function aplica_ajustes() {
    pon_controles();
    // The program whose picture is shown repaints it, even once it has
    // ended; the one starting takes the settings as it starts.
    [de_la_vista, programa].forEach(function (m, i, todos) {
      if (m && todos.indexOf(m) === i) m._colorines_ajustes(ajustes.formas ? 1 : 0, ajustes.teclado ? 1 : 0);
    });
    if (!ajustes.teclado) marcador_en = null;
    if (modo !== ajustes.escala) pon_modo(ajustes.escala);
    else repinta();
    coloca_marcador();
  }

  function atajo(tecla) {
    if (tecla === 'F1') {
      if (panel_abierto()) cierra_panel(); else abre_panel();
    } else if (tecla === 'F2') {
      cambia_ajuste('formas', !ajustes.formas);
    } else if (tecla === 'F3') {
      cambia_ajuste('teclado', !ajustes.teclado);
    } else {
      cambia_ajuste('escala', MODOS[(MODOS.indexOf(ajustes.escala) + 1) % MODOS.length]);
    }
  }

  function pon_controles() {
    if (!controles) return;
    controles[0].checked = ajustes.formas;
    controles[1].checked = ajustes.teclado;
    controles[2].value = ajustes.escala;
  }

  function monta_panel() {
    if (controles) return;
    panel.appendChild(document.getElementById('ajustes-controles').content.cloneNode(true));
    controles = [document.getElementById('formas'), document.getElementById('teclado'),
      document.getElementById('escala')];
    controles[0].addEventListener('change', function () { cambia_ajuste('formas', controles[0].checked); });
    controles[1].addEventListener('change', function () { cambia_ajuste('teclado', controles[1].checked); });
    controles[2].addEventListener('change', function () {
      if (MODOS.indexOf(controles[2].value) >= 0) cambia_ajuste('escala', controles[2].value);
    });
    pon_controles();
  }

  function panel_abierto() { return !panel.hidden; }

  function abre_panel() {
    monta_panel();
    foco_previo = document.activeElement;
    panel.hidden = false;
    boton_ajustes.setAttribute('aria-expanded', 'true');
    coloca_panel();
    controles[0].focus();
  }

  // The focus goes back where it was, unless that was a corner button: the
  // game's Space and Enter would press it.
  function cierra_panel() {
    panel.hidden = true;
    boton_ajustes.setAttribute('aria-expanded', 'false');
    var f = foco_previo;
    foco_previo = null;
    if (f && f !== document.body && document.contains(f) && !esquina_ajustes.contains(f)) f.focus();
    else if (document.activeElement) document.activeElement.blur();
  }

  // Tab goes round the panel's controls, in every engine (WebKit's own Tab
  // skips checkboxes and lists).
  function tabula(atras) {
    var i = controles.indexOf(document.activeElement), n = controles.length;
    controles[atras ? (i <= 0 ? n - 1 : i - 1) : (i + 1) % n].focus();
  }

  // The place that covers least of the picture: under or beside the corner's
  // buttons, beside, above or under the picture, or in a corner of the page;
  // never over those buttons or the on-screen keys, never off the page.
  // Where the panel covers some of the picture at its own width (a phone's
  // bar is narrow), its lines may break to fit the widest bar beside it.
  function coloca_panel() {
    if (panel.hidden) return;
    panel.classList.remove('estrecho');
    panel.style.maxWidth = '';
    var mejor = mejor_sitio();
    var imagen = lienzo.getBoundingClientRect(), W = document.documentElement.clientWidth;
    var derecha = teclas.hidden || teclas.className !== 'lado' ? W : teclas.getBoundingClientRect().left;
    var barra = Math.max(imagen.left, derecha - imagen.right) - 8;
    if (mejor.coste > 0 && barra > 0) {
      panel.classList.add('estrecho');
      panel.style.maxWidth = barra + 'px';
      var estrecho = mejor_sitio();
      // Narrower than its words or its list, it would spill over anyway.
      if (estrecho.coste < mejor.coste && panel.scrollWidth <= panel.clientWidth) {
        mejor = estrecho;
      } else {
        panel.classList.remove('estrecho');
        panel.style.maxWidth = '';
      }
    }
    panel.style.left = mejor.x + 'px';
    panel.style.top = mejor.y + 'px';
  }

  function mejor_sitio() {
    panel.style.left = panel.style.top = '0';
    var w = panel.offsetWidth, h = panel.offsetHeight, M = 4;
    var W = document.documentElement.clientWidth, H = document.documentElement.clientHeight;
    var e = esquina_ajustes.getBoundingClientRect();
    var estorbos = [e];
    if (!teclas.hidden) estorbos.push(teclas.getBoundingClientRect());
    var imagen = lienzo.getBoundingClientRect();
    var sitios = [[W - w - M, e.bottom + M], [e.left - w - M, M], [imagen.right + M, e.bottom + M],
      [imagen.right + M, (H - h) / 2], [imagen.left - w - M, (H - h) / 2],
      [(W - w) / 2, imagen.bottom + M], [(W - w) / 2, imagen.top - h - M],
      [M, M], [M, H - h - M], [W - w - M, H - h - M]];
    var mejor = null;
    sitios.forEach(function (s) {
      var x = Math.floor(Math.max(0, Math.min(W - w, s[0]))), y = Math.floor(Math.max(0, Math.min(H - h, s[1])));
      var r = { left: x, top: y, right: x + w, bottom: y + h };
      var coste = solape(r, imagen);
      estorbos.forEach(function (o) { if (solape(r, o) > 0) coste += 1e7; });
      if (!mejor || coste < mejor.coste) mejor = { x: x, y: y, coste: coste };
    });
    return mejor;
  }

  function solape(a, b) {
    return Math.max(0, Math.min(a.right, b.right) - Math.max(a.left, b.left)) *
      Math.max(0, Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top));
  }

  boton_ajustes.addEventListener('click', function () {
    if (panel_abierto()) cierra_panel(); else abre_panel();
  });
  // Another tab of the game changed them.
  window.addEventListener('storage', function (e) {
    if (e.key !== CLAVE_AJUSTES) return;
    ajustes = lee_ajustes();
    aplica_ajustes();
  });

  // --- The keyboard pointer's marker -----------------------------------------

  // A script cannot move the system pointer: where the keyboard has put the
  // game's pointer, the page draws a ring round it, over the picture and
  // never in it. Shown while the game shows its pointer; the mouse's next
  // move puts the system pointer there again.
  var marcador = document.getElementById('marcador');
  var marcador_en = null;

  function quita_marcador() {
    marcador_en = null;
    coloca_marcador();
  }

  function coloca_marcador() {
    var visible = !!(marcador_en && ajustes.teclado && puntero_visible && programa);
    marcador.hidden = !visible;
    lienzo.style.cursor = puntero_visible && !visible ? 'default' : 'none';
    if (!visible) return;
    var r = lienzo.getBoundingClientRect(), e = escena.getBoundingClientRect();
    var lado = 20 * r.width / ANCHO;
    marcador.style.width = marcador.style.height = lado + 'px';
    marcador.style.left = r.left - e.left + (marcador_en.x + 0.5) * r.width / ANCHO - lado / 2 + 'px';
    marcador.style.top = r.top - e.top + (marcador_en.y + 0.5) * r.height / ALTO - lado / 2 + 'px';
  }

  // --- Touch ----------------------------------------------------------------

  // A finger aims and lifting clicks, with a loupe beside it; two fingers
  // zoom and pan, and never click. The game hears only the aim's moves and,
  // at the lift, a press and its release: its driver queues both, so a game
  // that reads the mouse once a pass still sees the click.
  var dedos = new Map();
  // The aiming finger: its pointer, the page point it is at, and the
  // picture pixel, or null.
  var apunta = null;
  // The pinch's two pointers, and their distance and midpoint (device
  // pixels of #escena) and the picture's rectangle when it began.
  var pellizco = null;
  // The pointer as the game shows it, from the last picture.
  var puntero_visible = false;

  // Up to 3.2 CSS pixels a picture pixel: the game's cells of 20 pixels
  // then measure 64 CSS pixels, over the 48 a fingertip asks for.
  var ZOOM_MAXIMO = 3.2;
  // The loupe: 45 picture pixels across, the aimed one in the middle, at 3
  // CSS pixels each, so that the aimed cell shows whole with a part of each
  // neighbour; 40 CSS pixels from the finger, past the fingertip.
  var LUPA_PIXELES = 45, LUPA_AUMENTO = 3, LUPA_SEPARACION = 40, LUPA_BORDE = 2;

  // At the prompt the game's pointer is hidden and a click does nothing; a
  // program that has ended, or the console, has no picture to aim at.
  function puede_apuntar() {
    return programa !== null && consola.hidden && puntero_visible;
  }

  // Controls keep their own touches: a finger on a key or a button is no
  // aim and no pinch.
  function es_de_un_control(e) {
    return e.target instanceof Element && e.target.closest('button, a, #teclas, #fin') !== null;
  }

  function en_escena(cx, cy) {
    var e = escena.getBoundingClientRect();
    return { x: (cx - e.left) * dpr, y: (cy - e.top) * dpr };
  }

  function apunta_a(cx, cy) {
    var p = en_la_imagen(cx, cy);
    apunta.cx = cx;
    apunta.cy = cy;
    apunta.dentro = p.dentro && puede_apuntar();
    if (!apunta.dentro) {
      lupa.hidden = true;
      return;
    }
    if (p.x !== raton.x || p.y !== raton.y) envia_raton(p.x, p.y, 0);
    muestra_lupa(p.x, p.y, cx, cy);
  }

  function anula_toques() {
    apunta = null;
    pellizco = null;
    lupa.hidden = true;
    dedos.clear();
  }

  document.addEventListener('pointerdown', function (e) {
    if (e.pointerType !== 'touch') return;
    muestra_teclas();
    if (es_de_un_control(e)) return;
    e.preventDefault();
    dedos.set(e.pointerId, { x: e.clientX, y: e.clientY });
    if (dedos.size === 1 && en_la_imagen(e.clientX, e.clientY).dentro && puede_apuntar()) {
      apunta = { id: e.pointerId };
      apunta_a(e.clientX, e.clientY);
    } else if (dedos.size === 2) {
      apunta = null;
      lupa.hidden = true;
      empieza_pellizco();
    }
  });

  document.addEventListener('pointermove', function (e) {
    if (!dedos.has(e.pointerId)) return;
    dedos.set(e.pointerId, { x: e.clientX, y: e.clientY });
    if (pellizco) sigue_pellizco();
    else if (apunta && apunta.id === e.pointerId) apunta_a(e.clientX, e.clientY);
  });

  // Lifting the aiming finger on the picture clicks there; off it, or a
  // cancel, does nothing. A finger left from a pinch clicks nothing.
  function levanta(e) {
    if (!dedos.delete(e.pointerId)) return;
    if (apunta && apunta.id === e.pointerId) {
      apunta = null;
      lupa.hidden = true;
      var p = en_la_imagen(e.clientX, e.clientY);
      if (e.type === 'pointerup' && p.dentro && puede_apuntar()) {
        envia_raton(p.x, p.y, 1);
        envia_raton(p.x, p.y, 0);
      }
    }
    if (pellizco && (e.pointerId === pellizco.a || e.pointerId === pellizco.b)) pellizco = null;
  }
  document.addEventListener('pointerup', levanta);
  document.addEventListener('pointercancel', levanta);

  // The loupe shows the view, as the player sees it, from the last picture:
  // a whole number of device pixels a picture pixel, the aimed pixel ringed
  // in black and white. Above the finger; where there is no room above, to
  // one side; always whole on the page.
  function muestra_lupa(px, py, cx, cy) {
    var q = Math.max(2, Math.round(LUPA_AUMENTO * dpr));
    var lado = LUPA_PIXELES * q;
    if (lupa.width !== lado) {
      lupa.width = lupa.height = lado;
      contexto_lupa = null;
    }
    contexto_lupa = contexto_lupa || lupa.getContext('2d', { alpha: false });
    var g = contexto_lupa;
    if (!g || !de_la_vista) return;
    g.fillStyle = '#000';
    g.fillRect(0, 0, lado, lado);
    var medio = (LUPA_PIXELES - 1) / 2;
    var desde = { x: (px - medio) * q, y: (py - medio) * q, ancho: lado, alto: lado };
    var t = { x: 0, y: 0, ancho: ANCHO * q, alto: ALTO * q };
    var r = interseccion(desde, t);
    if (r.ancho > 0 && r.alto > 0) escala(g, t, r, r.x - desde.x, r.y - desde.y);
    var grosor = Math.max(1, Math.round(dpr));
    anillo(g, medio * q - grosor, medio * q - grosor, q + 2 * grosor, grosor, '#000');
    anillo(g, medio * q - 2 * grosor, medio * q - 2 * grosor, q + 4 * grosor, grosor, '#fff');

    var s = lado / dpr, b = LUPA_BORDE;
    var pw = document.documentElement.clientWidth, ph = document.documentElement.clientHeight;
    var x = cx - s / 2, y = cy - LUPA_SEPARACION - s;
    if (y < b) {
      y = cy - s / 2;
      x = cx + LUPA_SEPARACION + s + b <= pw ? cx + LUPA_SEPARACION : cx - LUPA_SEPARACION - s;
    }
    x = Math.min(pw - s - b, Math.max(b, x));
    y = Math.min(ph - s - b, Math.max(b, y));
    lupa.style.width = lupa.style.height = s + 'px';
    lupa.style.left = Math.round(x * dpr) / dpr - b + 'px';
    lupa.style.top = Math.round(y * dpr) / dpr - b + 'px';
    lupa.hidden = false;
  }

  function anillo(g, x, y, lado, grosor, color) {
    g.fillStyle = color;
    g.fillRect(x, y, lado, grosor);
    g.fillRect(x, y + lado - grosor, lado, grosor);
    g.fillRect(x, y, grosor, lado);
    g.fillRect(x + lado - grosor, y, grosor, lado);
  }

  function empieza_pellizco() {
    if (!programa || !ultima || !consola.hidden) return;
    var ids = Array.from(dedos.keys());
    var a = en_escena(dedos.get(ids[0]).x, dedos.get(ids[0]).y);
    var b = en_escena(dedos.get(ids[1]).x, dedos.get(ids[1]).y);
    pellizco = {
      a: ids[0], b: ids[1], distancia: Math.max(1, Math.hypot(a.x - b.x, a.y - b.y)),
      medio: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 }, desde: zoom || encuadre
    };
  }

  // The picture point that was under the fingers' midpoint stays under it,
  // the size follows their distance, between the mode's size and the
  // zoom's limit, a width in multiples of 4 so that the height is whole.
  function sigue_pellizco() {
    var a = en_escena(dedos.get(pellizco.a).x, dedos.get(pellizco.a).y);
    var b = en_escena(dedos.get(pellizco.b).x, dedos.get(pellizco.b).y);
    var d = Math.hypot(a.x - b.x, a.y - b.y), m = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
    var desde = pellizco.desde;
    var maximo = Math.max(encuadre.ancho, Math.floor(ANCHO * ZOOM_MAXIMO * dpr / 4) * 4);
    var ancho = Math.min(maximo, Math.floor(desde.ancho * d / pellizco.distancia / 4) * 4);
    if (ancho <= encuadre.ancho) return pon_zoom(null);
    var alto = ancho * 3 / 4;
    var u = (pellizco.medio.x - desde.x) / desde.ancho, v = (pellizco.medio.y - desde.y) / desde.alto;
    pon_zoom({
      x: sujeta(Math.round(m.x - u * ancho), ancho, area.x, area.ancho),
      y: sujeta(Math.round(m.y - v * alto), alto, area.y, area.alto),
      ancho: ancho, alto: alto
    });
  }

  // Within the free area, and never a gap at an edge that the picture could
  // fill: centred where it is smaller than the area.
  function sujeta(origen, tamano, desde, espacio) {
    if (tamano <= espacio) return desde + Math.floor((espacio - tamano) / 2);
    return Math.min(desde, Math.max(desde + espacio - tamano, origen));
  }

  // Zoomed, the picture takes the bars too: the corner controls and the
  // hint give way until it is back at the mode's size.
  function pon_zoom(nuevo) {
    if (nuevo === null && zoom === null) return;
    if (nuevo && zoom && nuevo.x === zoom.x && nuevo.y === zoom.y && nuevo.ancho === zoom.ancho) return;
    zoom = nuevo;
    esquina.style.visibility = zoom ? 'hidden' : '';
    coloca_gire();
    coloca();
  }

  // The browser's own zoom is off on the whole page: a pinch anywhere
  // zooms the picture alone, and a double tap zooms nothing.
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });
  document.addEventListener('touchmove', function (e) {
    if (e.touches.length > 1) e.preventDefault();
  }, { passive: false });
  window.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

  // --- On-screen keys -------------------------------------------------------

  // A touch screen: the keys, and controls sized for a finger.
  function muestra_teclas() {
    if (!teclas.hidden) return;
    teclas.hidden = false;
    tactil = true;
    document.documentElement.classList.add('tactil');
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
  // Only where the page can go fullscreen: an iPhone's browser cannot.
  document.getElementById('completa').hidden = document.fullscreenEnabled !== true;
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
    tras_la_primera_vista();
    ajusta_la_primera_vez();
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
    pon_zoom(null);
    apunta = null;
    lupa.hidden = true;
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
    presenta: function (imagen, puntero, cambio) {
      ultima = imagen;
      puntero_visible = puntero;
      contexto.putImageData(imagen, 0, 0);
      if (de_la_vista !== siguiente) {
        de_la_vista = siguiente;
        vista_entera = true;
      }
      if (vista_lista === false) {
        vista_lista = null;
        requestAnimationFrame(function () { setTimeout(muestra_la_vista); });
      }
      pinta_vista(cambio);
      if (apunta) apunta_a(apunta.cx, apunta.cy);
      coloca_marcador();
      // For the load benchmark: the frame that first shows a picture.
      if (!primera_vista) {
        primera_vista = true;
        requestAnimationFrame(function () { performance.mark('colorines-primer-fotograma'); });
        tras_el_primer_fotograma();
      }
    },
    escribe: escribe,
    borraConsola: function () { consola.textContent = ''; },
    termina: termina,
    graba: graba,
    ajustes: function () { return (ajustes.formas ? 1 : 0) | (ajustes.teclado ? 2 : 0); },
    marca: function (x, y) {
      marcador_en = { x: x, y: y };
      coloca_marcador();
    },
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
  // The size rule and the size mode, for the tests.
  if (pagina.sumas) {
    window.colorines_prueba.tamano = tamano_de;
    // A mode for this visit only, not stored: the tests of one engine share
    // its storage.
    window.colorines_prueba.escala = function (como) {
      if (MODOS.indexOf(como) < 0) return false;
      ajustes.escala = como;
      // The same mode again still brings the zoom back.
      if (modo === como) pon_modo(como);
      aplica_ajustes();
      return true;
    };
  }

  // The module is compiled once, from the moment this script has run; each
  // start is a fresh instance of it, as a new load would give.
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
    pon_zoom(null);
    marcador_en = null;
    coloca_marcador();
    var opciones = {
      pagina: pagina,
      instantiateWasm: instancia,
      onRuntimeInitialized: function () {
        programa = siguiente = opciones;
        anota_programa('en-marcha');
      },
      onAbort: function (motivo) { avisa('El juego se detuvo: ' + motivo); },
      // Emscripten ends main's call, when main first waits, by throwing its
      // exit status and catching it at once; a throw where the browser's
      // tools listen costs its stack trace, on the way to the first frame.
      // The game never ends by exit() (its machine stops the page itself),
      // so that status needs no throw; anything else is thrown on.
      quit: function (estado, motivo) {
        if (!motivo || motivo.name !== 'ExitStatus') throw motivo;
      }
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

  // Asked for from a call of its own just after this script, not from
  // inside it: browser tools that watch the network (a test harness's) take
  // the caller's stack with a request, and for this long function that cost
  // the first one some 2 ms. The bytes wait for the script to end anyway.
  modulo = Promise.resolve().then(function () {
    return WebAssembly.compileStreaming(fetch('colorines.wasm?v=' + construccion));
  });
  // The stored mode from the start; the first sizing waits for the
  // program's first picture.
  modo = ajustes.escala;
  aplica_ajustes();
  vigila_densidad();
  // Emscripten's script comes before this one; it only defines Colorines,
  // which a browser without WebAssembly never calls.
  if (typeof Colorines === 'function') arranca();
  else avisa('No se pudo cargar el juego.');
})();
