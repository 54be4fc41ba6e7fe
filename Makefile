# make run: install what is needed, build, and open the reader.
# make test: install, build (warnings as errors), run every test, then the
#            damaged-file tests again under AddressSanitizer.
# make install: install into PREFIX (default /usr/local; DESTDIR is honoured).
# make deb: the Debian package, in the build folder.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all deps build run test test-asan bench install deb clean

all: build

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DQUIRE_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./scripts/run-reader.sh $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) test-asan

# The sanitizers need the shared C++ runtime, so this build links Debian's
# shared libraries rather than the self-contained reader's.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DQUIRE_WERROR=ON -DQUIRE_SANITIZE=ON -DQUIRE_BENCH=OFF \
	  -DQUIRE_SELF_CONTAINED=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -L asan

bench: build
	./scripts/run-benchmarks.sh $(BUILD)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
