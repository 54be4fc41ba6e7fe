# make run: install what the reader needs, build the reader, quire-bind,
#            quire-open and the demo issue, and open the demo (headless,
#            to its first screen, where there is no display).
# make web:  the reader for a web page (emscripten), into $(BUILD)/web, where
#            quire-bind web takes it from.
# make windows: the Windows reader, build/windows/quire.exe, and
#            quire-open.exe, cross-built with mingw-w64 (SDL2, zlib and
#            libpng from Debian's sources, built once into that folder).
# make windows-installer: build/quire-setup.exe, with Debian's NSIS.
# make build: everything of the native build, tests and benchmarks too.
# make test: install, build (warnings as errors) the three readers, run
#            every test (the Windows reader's under wine among them), then
#            the damaged-file tests and the hostile-issue suite again under
#            AddressSanitizer and UBSan, compile the Release build with
#            clang, and run every fuzz harness for FUZZ_SECONDS on its
#            committed corpus. Every stage runs, whatever an earlier one
#            did; a summary of them all ends it (scripts/test-stages.sh).
# make install: install into PREFIX (default /usr/local; DESTDIR is honoured).
# make deb: the Debian package, in the build folder.
# make format: lays out the C++ files this branch changed against main (or
#            FILES=...) by .clang-format; a help for tidying, not a gate.
# Each target installs the Debian packages of its list in
# scripts/install-deps.sh (make run only the reader's).
BUILD ?= build
ASAN_BUILD ?= build-asan
RELEASE_BUILD ?= build-release
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
WEB_BUILD ?= build-web
# Inside the Linux build, where quire-bind and the tests look for it.
WINDOWS_BUILD ?= $(BUILD)/windows
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

# A sanitizer report ends a run at once with a status of its own, 86, never
# the reader's 1 or 2; the end-to-end support also fails on any report line.
export ASAN_OPTIONS := halt_on_error=1:exitcode=86:abort_on_error=0
export UBSAN_OPTIONS := halt_on_error=1:exitcode=86:print_stacktrace=1
# Debian's source packages are fetched once, into one folder, for every build.
export QUIRE_SOURCE_CACHE := $(abspath $(BUILD))/sources

.PHONY: all deps deps-reader deps-windows deps-web build reader windows windows-installer run web \
        test test-ctest test-asan test-release test-fuzz bench install deb format clean

all: build

deps:
	./scripts/install-deps.sh test
deps-reader:
	./scripts/install-deps.sh reader
deps-windows:
	./scripts/install-deps.sh windows
deps-web:
	./scripts/install-deps.sh web

build: deps
	cmake -S . -B $(BUILD) -DQUIRE_WERROR=ON -DBUILD_TESTING=ON -DQUIRE_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	@cat $(BUILD)/quire.sources

# The reader, its tools and the demo alone. A build folder made here holds
# no tests (their packages are not installed); make build or make test adds
# them to it later, and then this builds no more than before.
reader: deps-reader
	cmake -S . -B $(BUILD) -DQUIRE_WERROR=ON \
	  $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF -DQUIRE_BENCH=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target quire-open quire-bind demo-issue
	@cat $(BUILD)/quire.sources

windows: deps-windows
	cmake --preset windows -B $(WINDOWS_BUILD)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@cat $(WINDOWS_BUILD)/quire.exe.sources

# quire-setup.exe, the Windows installer, into the build folder: the
# Windows build's programs and the demo issue, packed with Debian's NSIS.
windows-installer: build windows
	cmake --build $(BUILD) --target windows-installer

run: reader
	./scripts/run-reader.sh $(BUILD)

web: deps-web
	emcmake cmake -S . -B $(WEB_BUILD) -DQUIRE_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
	  -DQUIRE_WEB_SITE_DIR=$(abspath $(BUILD))/web
	cmake --build $(WEB_BUILD) -j $(JOBS)
	@cat $(WEB_BUILD)/quire.wasm.sources

test:
	@MAKE="$(MAKE)" BUILD="$(BUILD)" WINDOWS_BUILD="$(WINDOWS_BUILD)" WEB_BUILD="$(WEB_BUILD)" \
	  ./scripts/test-stages.sh

# The stages of make test after the builds, each on its own.
test-ctest:
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) -LE hostile

# The sanitizers need the shared C++ runtime, so this build links Debian's
# shared libraries rather than the self-contained reader's. The
# hostile-issue suite runs on its own, so that its figures show, whatever
# the other tests did.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DQUIRE_WERROR=ON -DQUIRE_SANITIZE=ON -DQUIRE_BENCH=OFF \
	  -DQUIRE_SELF_CONTAINED=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	status=0; \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure --no-tests=error -j $(JOBS) -L asan -LE hostile || \
	    status=$$?; \
	  $(ASAN_BUILD)/tests/hostile/hostile_tests --gtest_brief=1 || status=$$?; \
	  exit $$status

# The optimised build, with the other compiler: both must stay free of
# warnings (g++ builds the other two). It links the main build's SDL2, which
# is compiled by the same compiler whichever builds the reader.
test-release: deps
	cmake -S . -B $(RELEASE_BUILD) -DQUIRE_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUIRE_SDL2_BUILD_DIR=$(abspath $(BUILD))
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

# Every harness at once, instrumented with clang: the committed corpus is
# replayed, then fuzzed for FUZZ_SECONDS; any finding fails.
test-fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DQUIRE_WERROR=ON -DQUIRE_FUZZ=ON -DQUIRE_BENCH=OFF \
	  -DQUIRE_SELF_CONTAINED=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	./fuzz/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	./scripts/run-benchmarks.sh $(BUILD)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

deb: build
	cd $(BUILD) && cpack -G DEB

format:
	./scripts/format-changed.sh $(FILES)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
