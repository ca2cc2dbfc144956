// Keys: the keyboard's, to the game or to the page (F1 the settings panel,
// the settings' own keys, Alt+Enter the fullscreen, Tab from control to
// control), and the on-screen keys of a touch screen, which go the same way.
import { esquina, fin, lienzo, panel, por_id, teclas } from './elementos.js';
import { despierta, programa } from './arranque.js';
import { ajusta, pon_tactil } from './medida.js';
import { atajo, cierra_panel, es_atajo, panel_abierto, tabula } from './ajustes.js';
import { alterna_pantalla_completa } from './esquina.js';

const pista = por_id('pista');

// A key the game has no character for, by its KeyboardEvent.key name.
// A key held down repeats: the keyboard pointer clicks once for it.
function tecla_con_nombre(nombre, repetida) {
  if (!programa || nombre.length > 31) return;
  const destino = programa._colorines_nombre_de_tecla();
  for (let i = 0; i < nombre.length; i++) programa.HEAPU8[destino + i] = nombre.charCodeAt(i) & 0x7f;
  programa._colorines_tecla(nombre.length, repetida ? 1 : 0);
  despierta();
}

function caracter(c, repetida) {
  if (!programa) return;
  programa._colorines_caracter(c, repetida ? 1 : 0);
  despierta();
}

export function teclea(nombre, repetida) {
  if (Array.from(nombre).length === 1) caracter(nombre.codePointAt(0), repetida);
  else tecla_con_nombre(nombre, repetida);
}

// Keys the browser keeps: reloading, moving to its address bar (F6), caret
// browsing (F7), its menu bar (F10), its own fullscreen, its tools, and
// every Ctrl or Meta chord (AltGr, reported as Ctrl+Alt, types characters).
function es_del_navegador(e) {
  if (/^F(5|6|7|10|11|12)$/.test(e.key)) return true;
  if (e.metaKey) return true;
  return e.ctrlKey && !e.getModifierState('AltGraph');
}

// Keys that are not keys yet: a dead key waiting for its letter, an input
// method composing. Their default action builds the character.
function es_a_medias(e) {
  return e.isComposing || e.key === 'Dead' || e.key === 'Process' || e.key === 'Unidentified';
}

// A key of the game's, from the keyboard or the screen: while the panel is
// open the keys are its own, and Esc closes it.
function pulsa(nombre, repetida) {
  if (!panel_abierto()) teclea(nombre, repetida);
  else if (nombre === 'Escape') cierra_panel();
}

// The controls Tab goes through, in the order they are seen: the picture,
// the end panel's, the corner's, the on-screen keys; only those shown. The
// page moves the focus itself, as in the panel: WebKit's own Tab skips
// buttons and links.
function controles_visibles() {
  const todos = [lienzo, ...fin.querySelectorAll('button'), ...pista.querySelectorAll('button'),
    ...esquina.querySelectorAll('button, a'), ...teclas.querySelectorAll('button')];
  return todos.filter(c => c.getClientRects().length > 0 && getComputedStyle(c).visibility === 'visible');
}

function tabula_en_la_pagina(atras) {
  const c = controles_visibles(), n = c.length, i = c.indexOf(document.activeElement);
  if (n) c[atras ? (i <= 0 ? n - 1 : i - 1) : (i + 1) % n].focus();
}

// On a control, Enter and Space press it, as the browser does.
function en_un_control() {
  const a = document.activeElement;
  return !!a && a !== lienzo && !panel.contains(a) && a.matches('button, a');
}

// The page's F keys (the panel's and the settings') are its own, with or
// without Shift; the game never hears them. With Alt they stay the
// desktop's and the browser's (Alt+F4). Tab and Shift+Tab go from control
// to control, and in the panel round its own.
window.addEventListener('keydown', e => {
  if (es_del_navegador(e)) return;
  const f = /^F(\d+)$/.exec(e.key);
  if (f && es_atajo(+f[1])) {
    if (e.altKey) return;
    e.preventDefault();
    if (!e.repeat) atajo(+f[1]);
    return;
  }
  // By its place: WebKit names Shift+Tab no key at all.
  if (e.code === 'Tab') {
    e.preventDefault();
    if (panel_abierto()) tabula(e.shiftKey); else tabula_en_la_pagina(e.shiftKey);
    return;
  }
  if (panel_abierto()) {
    if (e.key === 'Escape') {
      e.preventDefault();
      cierra_panel();
    }
    return;
  }
  if (es_a_medias(e)) return;
  if (e.altKey && e.key === 'Enter') {
    e.preventDefault();
    if (!e.repeat) alterna_pantalla_completa();
    return;
  }
  if (en_un_control() && (e.key === 'Enter' || e.key === ' ')) return;
  e.preventDefault();
  teclea(e.key, e.repeat);
});

// --- The on-screen keys ----------------------------------------------------

// A touch screen: the keys, and controls sized for a finger.
export function muestra_teclas() {
  if (!teclas.hidden) return;
  teclas.hidden = false;
  pon_tactil();
  ajusta();
}

// A key acts as its finger comes down, with no wait for the lift; a click
// that no pointer made (switch access, voice control, Enter on the focused
// key) acts too, once. A pointer's own click after its press is that press.
teclas.addEventListener('pointerdown', e => {
  const boton = e.target.closest('button');
  e.preventDefault();
  if (boton) pulsa(boton.getAttribute('data-tecla'));
});
teclas.addEventListener('click', e => {
  const boton = e.target.closest('button');
  if (!boton || e.detail !== 0) return;
  pulsa(boton.getAttribute('data-tecla'));
  lienzo.focus();
});
teclas.addEventListener('contextmenu', e => { e.preventDefault(); });
