// PNG files as the engines' screenshots and the runner's captures write them
// (8 bits a channel in grey, RGB or RGBA; or a palette of 4 or 8 bits a
// pixel; not interlaced), read in
// node: the tests of every engine judge pictures without a browser's help.
import { inflateSync } from 'node:zlib';

const CANALES = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// { ancho, alto, rgb(x, y) } with rgb as 0xRRGGBB.
export function lee_png(datos) {
  let ancho = 0, alto = 0, tipo = 0, bits = 8, paleta = null;
  const idat = [];
  for (let i = 8; i < datos.length;) {
    const largo = datos.readUInt32BE(i), nombre = datos.toString('latin1', i + 4, i + 8);
    const cuerpo = datos.subarray(i + 8, i + 8 + largo);
    if (nombre === 'IHDR') {
      ancho = cuerpo.readUInt32BE(0);
      alto = cuerpo.readUInt32BE(4);
      bits = cuerpo[8];
      tipo = cuerpo[9];
      const legible = tipo in CANALES && (bits === 8 || (tipo === 3 && bits === 4));
      if (!legible || cuerpo[12] !== 0) throw new Error('a PNG of a kind not read here');
    } else if (nombre === 'PLTE') {
      paleta = cuerpo;
    } else if (nombre === 'IDAT') {
      idat.push(cuerpo);
    }
    i += 12 + largo;
  }
  // Bytes a pixel for the filters (at least one), bytes a row.
  const bpp = CANALES[tipo], fila = Math.ceil(ancho * bpp * bits / 8);
  const crudo = inflateSync(Buffer.concat(idat));
  const px = Buffer.alloc(fila * alto);
  for (let y = 0; y < alto; y++) {
    const filtro = crudo[y * (fila + 1)];
    for (let x = 0; x < fila; x++) {
      const v = crudo[y * (fila + 1) + 1 + x];
      const a = x >= bpp ? px[y * fila + x - bpp] : 0;
      const b = y > 0 ? px[(y - 1) * fila + x] : 0;
      const c = x >= bpp && y > 0 ? px[(y - 1) * fila + x - bpp] : 0;
      const prediccion = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filtro];
      px[y * fila + x] = (v + prediccion) & 0xff;
    }
  }
  const rgb = (x, y) => {
    if (tipo === 3) {
      const n = bits === 8 ? px[y * fila + x] : (px[y * fila + (x >> 1)] >> (x & 1 ? 0 : 4)) & 0x0f;
      return (paleta[n * 3] << 16) | (paleta[n * 3 + 1] << 8) | paleta[n * 3 + 2];
    }
    const i = y * fila + x * bpp;
    if (bpp <= 2) return px[i] * 0x010101;
    return (px[i] << 16) | (px[i + 1] << 8) | px[i + 2];
  };
  return { ancho, alto, rgb };
}
