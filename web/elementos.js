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
