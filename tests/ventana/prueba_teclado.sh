# Keys typed into the window reach getch as the game's codes, each once:
# characters from text input (ñ included), control keys, and 0 then the scan
# code for keys without a character. Modifiers alone give nothing.
source "$(dirname "$0")/../comun_ventana.sh" "$1"

arranca_sonda
xdotool windowfocus --sync "$VENTANA"
# The last key, z, marks the end: everything before it has arrived by then.
xdotool key shift+s Down ntilde Delete Escape Return BackSpace Tab F1 F12 a shift Control_L z
espera_linea "tecla 122"
esperado="83 0 80 164 0 83 27 13 8 9 0 59 0 134 97 122"
[ "$(teclas_recibidas)" = "$esperado" ] ||
    falla "keys: got '$(teclas_recibidas)', expected '$esperado'"
echo "ok"
