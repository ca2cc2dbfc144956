// The page's elements that more than one module works with, found once.
// This module imports nothing, so every other one finds them ready.
const por_id = id => document.getElementById(id);

export const escena = por_id('escena');
// The game's own picture, at its own size: 640 x 480, as the canvas says.
export const lienzo = por_id('pantalla');
// The picture as the player sees it, sharp, in device pixels.
export const vista = por_id('vista');
export const lupa = por_id('lupa');
export const consola = por_id('consola');
export const teclas = por_id('teclas');
export const esquina = por_id('esquina');
export const gire = por_id('gire');
export const panel = por_id('ajustes');
export const fin = por_id('fin');
export const aviso = por_id('aviso');

export const ANCHO = lienzo.width, ALTO = lienzo.height;

export { por_id };

// f in a task of its own, soon after this one: a message, which comes
// before any timer does, and which a test's paused clock does not hold.
const canal = new MessageChannel();
const por_hacer = [];
canal.port1.onmessage = () => { por_hacer.shift()(); };
export function en_otra_tarea(f) {
  por_hacer.push(f);
  canal.port2.postMessage(0);
}
