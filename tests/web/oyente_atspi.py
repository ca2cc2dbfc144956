# What a screen reader hears of a page: every text put into a live region,
# read through AT-SPI as Orca reads it, one JSON line each on standard
# output: {"vivo": "polite" | "assertive", "texto": ...}. Only events whose
# source is inside a live region count (its container-live attribute); a
# zero-width space, which the page adds to tell the same words again, is
# not heard. A line {"listo": true} first, once the listener is in place.
import json
import sys
import time

import pyatspi


def vivo(objeto):
    # Firefox may answer the first question about a region it has just
    # built without its attributes: asked again a moment later, it has them.
    for vez in range(5):
        try:
            atributos = dict(a.split(':', 1) for a in objeto.getAttributes() if ':' in a)
        except Exception:
            atributos = {}
        if 'container-live' in atributos or 'xml-roles' in atributos:
            return atributos.get('container-live')
        time.sleep(0.05)
    return None


def oye(evento):
    v = vivo(evento.source)
    if v not in ('polite', 'assertive'):
        return
    texto = str(evento.any_data).replace('\u200b', '')
    if texto:
        print(json.dumps({'vivo': v, 'texto': texto}, ensure_ascii=False), flush=True)


pyatspi.Registry.registerEventListener(oye, 'object:text-changed:insert')
print(json.dumps({'listo': True}), flush=True)
try:
    pyatspi.Registry.start()
except KeyboardInterrupt:
    sys.exit(0)
