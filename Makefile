# Korvane: `make` builds both trees, `make test` sets the machine up, builds and runs every test.
NATIVE := build/native
WIN32 := build/win32
JOBS ?= $(shell nproc)

.PHONY: all native win32 test setup clean fuzz demo-package demo screenshots bench

all: native win32 demo-package

$(NATIVE)/CMakeCache.txt:
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=Debug

$(WIN32)/CMakeCache.txt:
	cmake -S . -B $(WIN32) -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-i686-mingw32.cmake \
	  -DKV_NATIVE_KVPACK=$(CURDIR)/$(NATIVE)/tools/kvpack/kvpack

native: $(NATIVE)/CMakeCache.txt
	cmake --build $(NATIVE) -j $(JOBS)

win32: $(WIN32)/CMakeCache.txt
	cmake --build $(WIN32) -j $(JOBS)

# The demo Package (build/demo/KvDemoSetup.exe, and as volumes in build/demo/disks), made by
# the native kvpack from the module and the demo product of examples/demo.
DEMO := build/demo
demo-package: native win32
	examples/demo/make-package $(NATIVE)/tools/kvpack/kvpack $(WIN32)/KVinst28.exe \
	  $(WIN32)/examples $(NATIVE)/examples/demo/wizard.bmp $(DEMO)

# The demo Package installed through the wizard, listed, uninstalled through its Add/Remove
# Programs entry and checked against the machine's state before, in a fresh Wine prefix.
demo: demo-package
	scripts/wine-run --template $(WIN32)/wine-template $(WIN32)/tests/demo_round_trip.exe \
	  'Z:$(subst /,\,$(CURDIR)/$(DEMO)/KvDemoSetup.exe)'

setup:
	scripts/setup

# Native tests first; the Win32 tests' summary ends the run.
test: setup
	$(MAKE) all
	@status=0; \
	(cd $(NATIVE) && ctest -j $(JOBS) --output-on-failure) || status=1; \
	(cd $(WIN32) && ctest -j $(JOBS) --output-on-failure) || status=1; \
	exit $$status

# A picture of every window of the wizard and the uninstaller in English and Korean, in
# build/screenshots/en and build/screenshots/ko (scripts/screenshots).
screenshots: setup
	$(MAKE) native win32
	scripts/screenshots

# Install and uninstall speed of generated payloads against the limit and the peer installer,
# never part of make test (scripts/bench: BENCH_SCALE, BENCH_ROUNDS, BENCH_PAYLOADS); the table
# goes to build/bench/results.md.
bench: setup
	$(MAKE) native win32
	scripts/bench

# A long fuzzing run of the archive reader and of the uninstall information's reading
# (FUZZ_SECONDS each, default half an hour); the corpora grow in build/native/tests/fuzz/corpus_*
# and are kept between runs.
FUZZ_SECONDS ?= 1800
fuzz: native
	cd $(NATIVE)/tests/fuzz && mkdir -p seeds uninstall_seeds && ./make_seed_corpus seeds uninstall_seeds && \
	  for target in archive_reader_fuzz:seeds uninstall_info_fuzz:uninstall_seeds; do \
	    mkdir -p corpus_$${target%%:*} && \
	    ./$${target%%:*} -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -print_final_stats=1 \
	      corpus_$${target%%:*} $${target#*:} || exit 1; \
	  done

clean:
	rm -rf build
