# The page on a phone-class processor, side by side with a bare page that
# does the same by a CSS transform (bench/web/bench_telefono.mjs): gestures'
# frames, a tap, long tasks, load, and the module's scaling against the
# native one; part of make bench.
.PHONY: bench-telefono

bench-telefono: deps-web-pruebas web build
	timeout 900 node bench/web/bench_telefono.mjs $(WEB_SITIO) build/bench/bench_escalado

bench: bench-telefono

# After a gesture the picture is sharp again, by the size rule, by the next
# frame (tests/web/nitidez.mjs); part of make test.
.PHONY: prueba-nitidez
prueba-nitidez: deps-web-pruebas web
	timeout 300 node --test --test-timeout=240000 tests/web/nitidez.mjs $(WEB_SITIO)

PRUEBAS_EXTRA += prueba-nitidez
