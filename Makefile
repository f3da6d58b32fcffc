BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test setup build bench clean

run: build
	./$(BUILD)/gearcalc

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

setup:
	./scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD)
