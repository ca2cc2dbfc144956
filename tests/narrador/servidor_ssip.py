#!/usr/bin/python3
"""A stand-in for the desktop's speech service: it speaks SSIP on a Unix
socket, answers every command as the service would, and writes each message
it is given to speak, one JSON object a line: the time it came, its priority,
its language and its text.

    servidor_ssip.py SOCKET REGISTRO [--mudo]

With --mudo it takes connections and never answers, as a service that hangs.
It runs until it is ended by a signal.
"""
import json
import os
import signal
import socket
import sys
import threading
import time


def atiende(conexion, al_oir):
    prioridad, idioma = "message", None
    datos = b""
    texto = None
    with conexion:
        archivo = conexion.makefile("rb")
        for linea in archivo:
            linea = linea.rstrip(b"\r\n")
            if texto is not None:
                if linea == b".":
                    al_oir({"t": time.time(), "prioridad": prioridad,
                            "idioma": idioma, "texto": "\n".join(texto)})
                    texto = None
                    conexion.sendall(b"225-1\r\n225 OK MESSAGE QUEUED\r\n")
                else:
                    # A line that starts with a dot comes with one more.
                    if linea.startswith(b".."):
                        linea = linea[1:]
                    texto.append(linea.decode("utf-8", "replace"))
                continue
            palabras = linea.decode("utf-8", "replace").split()
            orden = [p.upper() for p in palabras[:3]]
            if orden[:1] == ["SPEAK"]:
                texto = []
                conexion.sendall(b"230 OK RECEIVING DATA\r\n")
            elif orden[:1] == ["QUIT"]:
                conexion.sendall(b"231 HAPPY HACKING\r\n")
                return
            elif orden[:3] == ["SET", "SELF", "PRIORITY"] and len(palabras) > 3:
                prioridad = palabras[3].lower()
                conexion.sendall(b"202 OK PRIORITY SET\r\n")
            elif orden[:3] == ["SET", "SELF", "LANGUAGE"] and len(palabras) > 3:
                idioma = palabras[3]
                conexion.sendall(b"201 OK LANGUAGE SET\r\n")
            else:
                conexion.sendall(b"200 OK\r\n")


def escucha(ruta, al_oir, mudo=False):
    """Serves the socket at ruta until the process ends; al_oir gets each
    message, from the thread of its connection."""
    # Made aside and moved into place once it listens: a client that finds
    # the socket can always connect.
    provisional = ruta + ".nuevo"
    for r in (ruta, provisional):
        if os.path.exists(r):
            os.unlink(r)
    servidor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    servidor.bind(provisional)
    servidor.listen(8)
    os.rename(provisional, ruta)
    colgadas = []
    while True:
        conexion, _ = servidor.accept()
        if mudo:
            colgadas.append(conexion)
            continue
        threading.Thread(target=atiende, args=(conexion, al_oir), daemon=True).start()


def main():
    ruta, salida = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    cerrojo = threading.Lock()
    with open(salida, "a", encoding="utf-8") as registro:
        def al_oir(mensaje):
            with cerrojo:
                registro.write(json.dumps(mensaje, ensure_ascii=False) + "\n")
                registro.flush()
        escucha(ruta, al_oir, "--mudo" in sys.argv[3:])


if __name__ == "__main__":
    main()
