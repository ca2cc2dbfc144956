# The board rules, the runner's script reader and the settings reader under
# libFuzzer, built with clang in build-fuzz.
#   make prueba-fuzz   a bounded run, part of make test
#   make fuzz          a long run that keeps its corpus in fuzz-corpus/
.PHONY: build-fuzz prueba-fuzz fuzz

FUZZ_REGLAS := build-fuzz/fuzz/fuzz_reglas
FUZZ_GUION := build-fuzz/fuzz/fuzz_guion
FUZZ_AJUSTES := build-fuzz/fuzz/fuzz_ajustes
# Started from a recording and a script of every command, read in place
# (a corpus folder would be written to).
SEMILLAS_GUION := $(shell echo fuzz/semillas/*.guion | tr ' ' ,)
# A settings file, and every input that found a fault in the settings reader.
SEMILLAS_AJUSTES := $(shell echo fuzz/semillas/*.ajustes | tr ' ' ,)

build-fuzz: deps-pruebas
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DCOLORINES_FUZZ=ON -DCOLORINES_TESTS=OFF -DCOLORINES_BENCH=OFF -DCOLORINES_WERROR=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_reglas fuzz_guion fuzz_ajustes

# A fixed seed and no corpus, so that every run tries the same inputs; short
# inputs (a board and some 30 operations) keep it to some twenty seconds. What a
# failure leaves behind goes to build-fuzz, not to the tree.
prueba-fuzz: build-fuzz
	$(FUZZ_REGLAS) -seed=1 -runs=100000 -max_len=256 -artifact_prefix=build-fuzz/ -print_final_stats=1
	$(FUZZ_GUION) -seed=1 -runs=200000 -max_len=512 -dict=fuzz/guion.dict \
	  -seed_inputs=$(SEMILLAS_GUION) -artifact_prefix=build-fuzz/ -print_final_stats=1
	$(FUZZ_AJUSTES) -seed=1 -runs=100000 -max_len=256 -dict=fuzz/ajustes.dict \
	  -seed_inputs=$(SEMILLAS_AJUSTES) -artifact_prefix=build-fuzz/ -print_final_stats=1

fuzz: build-fuzz
	mkdir -p fuzz-corpus/reglas
	$(FUZZ_REGLAS) -max_total_time=600 -max_len=1024 -artifact_prefix=build-fuzz/ -print_final_stats=1 fuzz-corpus/reglas
	mkdir -p fuzz-corpus/guion
	$(FUZZ_GUION) -max_total_time=600 -max_len=4096 -dict=fuzz/guion.dict -seed_inputs=$(SEMILLAS_GUION) \
	  -artifact_prefix=build-fuzz/ -print_final_stats=1 fuzz-corpus/guion
	mkdir -p fuzz-corpus/ajustes
	$(FUZZ_AJUSTES) -max_total_time=600 -max_len=4096 -dict=fuzz/ajustes.dict -seed_inputs=$(SEMILLAS_AJUSTES) \
	  -artifact_prefix=build-fuzz/ -print_final_stats=1 fuzz-corpus/ajustes

PRUEBAS_EXTRA += prueba-fuzz
