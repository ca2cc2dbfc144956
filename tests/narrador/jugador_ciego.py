#!/usr/bin/python3
"""A player who cannot see: it plays the window's game hearing nothing but
what the game says to the speech service (a stand-in for it, on a socket of
its own) and pressing nothing but keys (xdotool). It deals, finds groups by
jumping (F9) and moving, removes them, uses a bomb, asks for the state (F8),
and plays until the board is empty or the time is out, or stops with Esc once
it has removed 30 groups.

What it heard is then checked against the game itself: the window recorded
the session (--graba), the runner replays it and tells what the replayed
pictures show, and every message the player heard of the board, the pointer,
the counter or the clock must be among those, in the same order; the last
picture of the replay must hold as many cells as the player last heard were
left.

    jugador_ciego.py COLORINES COLORINES_GUION
"""
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import servidor_ssip  # noqa: E402

PROMPT = "¿Desea hechar una partida?(S/N):"
NUEVA = "Partida nueva: 10 bombas, 170 segundos"
CASILLA = re.compile(r"^(azul|verde|rojo|magenta|amarillo), (sola|grupo de (\d+)); "
                     r"columna (\d+), fila (\d+)$")
VACIA = re.compile(r"^vacía; columna (\d+), fila (\d+)$")
CONTADOR = re.compile(r"^Contador: (\d+) bombas?, modo bomba (activado|desactivado)$")
VAN = re.compile(r"^se van? (\d+), quedan? (\d+)$")
ESTADO = re.compile(r"^quedan? (\d+) segundos?, (\d+) bombas?(, modo bomba activado)?, "
                    r"(\d+) casillas?; (.*)$")
FIN = re.compile(r"^Ha (perdido|ganado)\.")
GRUPOS_PARA_PARAR = 30
PLAZO = 5.0
DURACION = 170


class Fallo(Exception):
    pass


class Jugador:
    def __init__(self, colorines, trabajo):
        self.oido = queue.Queue()
        self.todo = []
        self.pedidos = set()  # what F8 and F9 said: not in a replay
        ruta = os.path.join(trabajo, "ssip")
        threading.Thread(target=servidor_ssip.escucha, args=(ruta, self.oido.put),
                         daemon=True).start()
        for _ in range(100):
            if os.path.exists(ruta):
                break
            time.sleep(0.05)
        entorno = dict(os.environ, SPEECHD_ADDRESS="unix_socket:" + ruta,
                       HOME=os.path.join(trabajo, "casa"),
                       XDG_CONFIG_HOME=os.path.join(trabajo, "config"))
        self.grabacion = os.path.join(trabajo, "partida.guion")
        self.juego = subprocess.Popen([colorines, "--voz", "--graba", self.grabacion],
                                      env=entorno, stderr=open(os.path.join(trabajo, "errores"), "w"))
        self.ventana = subprocess.run(["xdotool", "search", "--sync", "--name", "^Colorines$"],
                                      capture_output=True, text=True, timeout=20,
                                      check=True).stdout.split()[0]

    def tecla(self, nombre):
        subprocess.run(["xdotool", "key", "--window", self.ventana, nombre], check=True,
                       stderr=subprocess.DEVNULL)

    def ultima_tecla(self, nombre):
        # The window goes with the key, perhaps before xdotool is done with
        # it, which then leaves the key down on the display.
        subprocess.run(["xdotool", "key", "--window", self.ventana, nombre],
                       stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "keyup", nombre], stderr=subprocess.DEVNULL)

    def oye(self, plazo=PLAZO):
        try:
            m = self.oido.get(timeout=plazo)
        except queue.Empty:
            raise Fallo("nothing heard for %s s (last: %s)" % (plazo, self.todo[-3:]))
        if m["idioma"] != "es":
            raise Fallo("not in Spanish: %r" % m)
        self.todo.append(m["texto"])
        return m["texto"]

    def espera(self, patron, plazo=PLAZO):
        """The next message that matches; others heard meanwhile are kept."""
        limite = time.monotonic() + plazo
        while True:
            texto = self.oye(max(0.1, limite - time.monotonic()))
            if (patron.match(texto) if hasattr(patron, "match") else texto == patron):
                return texto

    def pide(self, tecla, patron):
        """A key of the narrator's own, and what it said back."""
        self.tecla(tecla)
        texto = self.espera(patron)
        self.pedidos.add(len(self.todo) - 1)
        return texto

    def cierra(self):
        if self.juego.poll() is None:
            self.juego.kill()
            self.juego.wait()


def juega(j):
    j.espera(PROMPT)
    j.tecla("shift+s")
    j.espera(NUEVA)
    empieza = time.monotonic()
    quedan, bombas, grupos, bomba_usada, estado_pedido = 375, 10, 0, False, False
    while True:
        if time.monotonic() - empieza > DURACION + 5:
            raise Fallo("the game did not end in its time")
        if grupos >= GRUPOS_PARA_PARAR:
            if time.monotonic() - empieza >= DURACION:
                raise Fallo("30 groups took longer than the game's time")
            j.ultima_tecla("Escape")
            return quedan, grupos
        if grupos == 3 and not bomba_usada:
            quedan, bombas = usa_una_bomba(j, quedan, bombas)
            bomba_usada = True
            continue
        if grupos == 5 and not estado_pedido:
            pide_el_estado(j, quedan, bombas, empieza)
            estado_pedido = True
        j.tecla("F9")
        texto = j.espera(re.compile(r"^(%s|%s|No quedan|Ha )" % (CASILLA.pattern[1:-1],
                                                                    VACIA.pattern[1:-1])))
        if FIN.match(texto):
            return quedan, grupos
        if texto.startswith("No quedan"):
            j.pedidos.add(len(j.todo) - 1)
            if texto == "No quedan grupos":
                # Nothing left to remove: the time runs out, or the board is
                # already empty and the game is won.
                j.espera(FIN, DURACION + 5)
                return quedan, grupos
            texto = texto.split("; ", 1)[1]
        n = int(CASILLA.match(texto).group(3))
        j.tecla("space")
        texto = j.espera(re.compile(r"^(se van? |Ha )"))
        if FIN.match(texto):
            return quedan, grupos
        van, ahora = map(int, VAN.match(texto).groups())
        if van != n or ahora != quedan - n:
            raise Fallo("a group of %d left %d of %d: «%s»" % (n, ahora, quedan, texto))
        quedan, grupos = ahora, grupos + 1
        if quedan == 0:
            j.espera(FIN)
            return quedan, grupos


def usa_una_bomba(j, quedan, bombas):
    # Up to the counter box, from whatever row the pointer is in.
    while True:
        j.tecla("Up")
        if CONTADOR.match(j.espera(re.compile(r"^(Contador|vacía|[a-z]+, )"))):
            break
    j.tecla("space")
    j.espera("Modo bomba activado")
    # Back down, to the first cell with something in it.
    while True:
        j.tecla("Down")
        if CASILLA.match(j.espera(re.compile(r"^(vacía|[a-z]+, )"))):
            break
    j.tecla("space")
    j.espera("%d bombas" % (bombas - 1))
    j.espera("Modo bomba desactivado")
    texto = j.espera(VAN)
    if texto != "se va 1, quedan %d" % (quedan - 1):
        raise Fallo("a bomb on %d cells: «%s»" % (quedan, texto))
    return quedan - 1, bombas - 1


def pide_el_estado(j, quedan, bombas, empieza):
    texto = j.pide("F8", ESTADO)
    segundos, b, _, c, _ = ESTADO.match(texto).groups()
    pasados = time.monotonic() - empieza
    # The dial goes by steps of 5 seconds.
    if int(b) != bombas or int(c) != quedan or not (
            DURACION - pasados - 10 <= int(segundos) <= DURACION - pasados + 5):
        raise Fallo("the state after %.1f s, %d bombs, %d cells: «%s»" %
                    (pasados, bombas, quedan, texto))


def casillas_de(captura):
    """The cells that hold a colour in a picture of the game, read at their
    centres: 25 x 15 of 20 pixels from (100, 100)."""
    crudo = subprocess.run(["convert", captura, "rgb:-"], capture_output=True,
                           check=True).stdout
    llenas = 0
    for i in range(25):
        for k in range(15):
            x, y = 110 + 20 * i, 110 + 20 * k
            if crudo[3 * (y * 640 + x):3 * (y * 640 + x) + 3] != b"\0\0\0":
                llenas += 1
    return llenas


def comprueba(j, guion_bin, trabajo, quedan):
    """Every message heard of the pictures is one the replay tells, in order."""
    with open(j.grabacion, encoding="utf-8") as f:
        lineas = f.read().splitlines()
    # The recording ends by asking for the last picture; a recording cut
    # short is given that line.
    captura = os.path.join(trabajo, "final.png")
    if "captura final.png" not in lineas and lineas and lineas[-1] == "fin":
        lineas.insert(len(lineas) - 1, "captura final.png")
    with open(os.path.join(trabajo, "repeticion.guion"), "w", encoding="utf-8") as f:
        f.write("\n".join(lineas) + "\n")
    salida = subprocess.run([guion_bin, "--narracion", "repeticion.guion"], cwd=trabajo,
                            capture_output=True, text=True, timeout=60)
    contado = [l.split(" ", 1)[1] for l in salida.stdout.splitlines()]
    oidos = [t for i, t in enumerate(j.todo) if i not in j.pedidos]
    k = 0
    for texto in oidos:
        while k < len(contado) and contado[k] != texto:
            k += 1
        if k == len(contado):
            raise Fallo("heard «%s», which the replay never tells (replay: %s)" %
                        (texto, contado[-5:]))
        k += 1
    llenas = casillas_de(captura)
    if llenas != quedan:
        raise Fallo("the last picture holds %d cells, the player heard %d" % (llenas, quedan))
    return len(oidos)


def main():
    colorines, guion_bin = map(os.path.abspath, sys.argv[1:3])
    trabajo = tempfile.mkdtemp()
    j = None
    try:
        j = Jugador(colorines, trabajo)
        quedan, grupos = juega(j)
        j.juego.wait(timeout=10)
        oidos = comprueba(j, guion_bin, trabajo, quedan)
        print("ok: %d groups removed, %d cells left, %d messages heard and matched" %
              (grupos, quedan, oidos))
        return 0
    except (Fallo, subprocess.SubprocessError) as e:
        print("FAIL: %s" % e, file=sys.stderr)
        if j is not None:
            print("--- heard:\n" + "\n".join(j.todo[-20:]), file=sys.stderr)
        return 1
    finally:
        if j is not None:
            j.cierra()
        shutil.rmtree(trabajo, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
