// What the browser tests and benchmarks share: where Debian's chromium is
// and how Playwright starts it (for motores.mjs, which launches every
// browser), the site served on 127.0.0.1 by python3, and how to stop a
// process a test started.
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:net';

// The browser: COLORINES_CHROMIUM, or chromium on the PATH. Chromium's
// sandbox cannot start as root; Playwright then turns it off by itself, and
// so do we, only then.
export function ruta_de_chromium() {
  if (process.env.COLORINES_CHROMIUM) return process.env.COLORINES_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no chromium on the PATH: install Debian\'s chromium or set COLORINES_CHROMIUM');
  }
}

export function opciones_de_lanzamiento(extra = []) {
  const args = [...extra];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return { executablePath: ruta_de_chromium(), headless: true, args };
}

// A Playwright browser of Chromium's, launched by motores.mjs like every
// other; its close() closes it.
export async function lanza() {
  const { lanza_motor } = await import('./motores.mjs');
  return (await lanza_motor('chromium')).navegador;
}

// A free port on 127.0.0.1, asked of the system.
export function puerto_libre() {
  return new Promise((bien, mal) => {
    const s = createServer();
    s.once('error', mal);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => bien(port));
    });
  });
}

// Stops a process a test started, and gives once it is gone: SIGTERM, then
// SIGKILL if it is still there a few seconds later. One that has ended
// already is gone at once (its exit event came before).
export function termina(proceso) {
  if (proceso.exitCode !== null || proceso.signalCode !== null) return Promise.resolve();
  return new Promise(bien => {
    const duro = setTimeout(() => proceso.kill('SIGKILL'), 5000);
    proceso.once('exit', () => { clearTimeout(duro); bien(); });
    proceso.kill();
  });
}

// Serves a folder; gives its address and a way to stop it.
export async function sirve(carpeta) {
  const puerto = await puerto_libre();
  const servidor = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', carpeta, String(puerto)],
    { stdio: ['ignore', 'ignore', 'ignore'] });
  const direccion = `http://127.0.0.1:${puerto}/`;
  for (let i = 0; ; i++) {
    try {
      const r = await fetch(direccion);
      if (r.ok) break;
    } catch { /* not up yet */ }
    if (i === 100 || servidor.exitCode !== null) {
      await termina(servidor);
      throw new Error(`the server of ${carpeta} did not answer on ${direccion}`);
    }
    await new Promise(r => setTimeout(r, 50));
  }
  return { direccion, para: () => termina(servidor) };
}
