# The page on a phone-class processor, side by side with a bare page that
# does the same by a CSS transform (bench/web/bench_telefono.mjs): gestures'
# frames, a tap, long tasks, load, and the module's scaling against the
# native one; part of make bench.
.PHONY: bench-telefono

bench-telefono: deps-web-pruebas web build
	timeout 900 node bench/web/bench_telefono.mjs $(WEB_SITIO) build/bench/bench_escalado

bench: bench-telefono
