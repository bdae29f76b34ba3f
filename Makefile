# make run  — install what is missing, build, create the databases, start the program
# make test — the same set-up, then every test, headless
# make bench ROWS=N — the benchmarks on tables of N rows, program beside raw engine
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps build run test bench clean

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j$(JOBS)

run: build
	cd $(BUILD)/bin && ./norvalink-2tp

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

ROWS ?= 1000
bench: build
	cd $(BUILD)/bin && for b in bench_*; do [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen BENCH_ROWS=$(ROWS) ./$$b; done

clean:
	rm -rf $(BUILD)
