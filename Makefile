# make run: install what is needed, build, and open the reader.
# make web:  the reader for a web page (emscripten), into $(BUILD)/web, where
#            quire-bind web takes it from.
# make windows: the Windows reader, build/windows/quire.exe, cross-built
#            with mingw-w64 (SDL2, zlib and libpng from Debian's sources,
#            built once into that folder).
# make test: install, build (warnings as errors) the three readers, run
#            every test (the Windows reader's under wine among them), then
#            the damaged-file tests and the hostile-issue suite again under
#            AddressSanitizer and UBSan, compile the Release build with
#            clang, and run every fuzz harness for FUZZ_SECONDS on its
#            committed corpus.
# make install: install into PREFIX (default /usr/local; DESTDIR is honoured).
# make deb: the Debian package, in the build folder.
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

.PHONY: all deps build windows run web test test-asan test-release test-fuzz bench install deb clean

all: build

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DQUIRE_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

# SDL2's source is fetched once for both builds (when its configuration
# first builds the libraries).
windows: deps
	QUIRE_SDL2_SOURCE_CACHE=$(abspath $(BUILD))/sdl2/source cmake --preset windows -B $(WINDOWS_BUILD)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

run: build
	./scripts/run-reader.sh $(BUILD)

web: deps
	emcmake cmake -S . -B $(WEB_BUILD) -DQUIRE_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
	  -DQUIRE_WEB_SITE_DIR=$(abspath $(BUILD))/web
	cmake --build $(WEB_BUILD) -j $(JOBS)

test: build windows web
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -LE hostile
	$(MAKE) test-asan
	$(MAKE) test-release
	$(MAKE) test-fuzz

# The sanitizers need the shared C++ runtime, so this build links Debian's
# shared libraries rather than the self-contained reader's. The
# hostile-issue suite runs on its own, so that its figures show.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DQUIRE_WERROR=ON -DQUIRE_SANITIZE=ON -DQUIRE_BENCH=OFF \
	  -DQUIRE_SELF_CONTAINED=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -L asan -LE hostile
	$(ASAN_BUILD)/tests/hostile/hostile_tests --gtest_brief=1

# The optimised build, with the other compiler: both must stay free of
# warnings (g++ builds the other two).
# SDL2's source, fetched once for the main build, serves this one too.
test-release: deps
	QUIRE_SDL2_SOURCE_CACHE=$(CURDIR)/$(BUILD)/sdl2/source \
	  cmake -S . -B $(RELEASE_BUILD) -DQUIRE_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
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

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
