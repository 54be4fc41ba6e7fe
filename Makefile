# make run: install what is needed, build, and open the reader.
# make test: install, build (warnings as errors), run every test (the
#            Windows reader's under wine among them), then the damaged-file
#            tests again under AddressSanitizer, and compile the Release
#            build with clang.
# make windows: the Windows reader, build/windows/quire.exe, cross-built
#            with mingw-w64 (SDL2, zlib and libpng from Debian's sources,
#            built once into that folder).
# make install: install into PREFIX (default /usr/local; DESTDIR is honoured).
# make deb: the Debian package, in the build folder.
BUILD ?= build
ASAN_BUILD ?= build-asan
RELEASE_BUILD ?= build-release
# Inside the Linux build, where quire-bind and the tests look for it.
WINDOWS_BUILD ?= $(BUILD)/windows
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps build windows run test test-asan test-release bench install deb clean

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

test: build windows
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) test-asan
	$(MAKE) test-release

# The sanitizers need the shared C++ runtime, so this build links Debian's
# shared libraries rather than the self-contained reader's.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DQUIRE_WERROR=ON -DQUIRE_SANITIZE=ON -DQUIRE_BENCH=OFF \
	  -DQUIRE_SELF_CONTAINED=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -L asan

# The optimised build, with the other compiler: both must stay free of
# warnings (g++ builds the other two).
# SDL2's source, fetched once for the main build, serves this one too.
test-release: deps
	QUIRE_SDL2_SOURCE_CACHE=$(CURDIR)/$(BUILD)/sdl2/source \
	  cmake -S . -B $(RELEASE_BUILD) -DQUIRE_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

bench: build
	./scripts/run-benchmarks.sh $(BUILD)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD)
