# Clicks reach lee_raton as button changes, one per read, in order, at the
# picture pixel under the pointer: a click is one read down and the next one
# up, and a quick double click is not lost. A middle button changes neither.
source "$(dirname "$0")/../comun_ventana.sh" "$1"

arranca_sonda
# The window point over the middle of picture pixel (x, y).
punto() { echo $(($1 * ESCALA + ESCALA / 2)) $(($2 * ESCALA + ESCALA / 2)); }

xdotool mousemove --window "$VENTANA" $(punto 100 200) click 1
espera_linea "boton [0-9]+ 100 200 0 0"
# The window's last point, top right.
xdotool mousemove --window "$VENTANA" $((640 * ESCALA - 1)) 0 click 3
espera_linea "boton [0-9]+ 639 0 0 0"
xdotool mousemove --window "$VENTANA" $(punto 320 240) click 2 click --repeat 2 --delay 1 1
cuatro_cambios() { [ "$(grep -c '^boton [0-9]* 320 240' "$SALIDA")" -ge 4 ]; }
reintenta 5 cuatro_cambios || falla "double click lost"

# READ X Y B1 B2 of each change, with READ relative to the first of its click.
cambios=$(awk 'BEGIN { previo = -10 }
               $1 == "boton" { if (($2 - previo) != 1) base = $2; previo = $2;
                               printf "%d %s %s %s %s;", $2 - base, $3, $4, $5, $6 }' "$SALIDA")
esperado="0 100 200 1 0;1 100 200 0 0;0 639 0 0 1;1 639 0 0 0;"
esperado+="0 320 240 1 0;1 320 240 0 0;2 320 240 1 0;3 320 240 0 0;"
[ "$cambios" = "$esperado" ] || falla "button reads: got '$cambios', expected '$esperado'"
echo "ok"
