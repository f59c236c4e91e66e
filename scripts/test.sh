#!/usr/bin/env bash
# Sets up (installs missing packages, builds) and runs the whole test suite:
# unit, headless, off-screen and end-to-end tests through CTest, the unit suites again under
# AddressSanitizer and UndefinedBehaviorSanitizer (debug preset), then a bounded fuzz run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" release
# The sanitizer build needs only the unit suites that its test preset runs.
cmake --preset debug
cmake --build --preset debug --target shared_tests engine_ecs_tests engine_app_tests engine_platform_tests \
  engine_scene_tests engine_asset_tests ui_core_tests ui_tests client_tests
# The generated models and textures are the same in every build (the generator is deterministic),
# so the sanitizer build's tests read the release build's set instead of generating it again.
mkdir -p "$root/build/debug/client/assets"
cp -r "$root/build/release/client/assets/models" "$root/build/release/client/assets/textures" \
  "$root/build/debug/client/assets/"

# Tests that open windows share one virtual X display. It must not reset when its last client
# leaves: while it resets it refuses connections, and tests come and go on it at any time.
xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if command -v Xvfb >/dev/null; then
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      break
    fi
  done
fi
# Rendering runs on the software Vulkan driver with the validation layers on.
export VK_ICD_FILENAMES="${VK_ICD_FILENAMES:-/usr/share/vulkan/icd.d/lvp_icd.x86_64.json}"
export VELMORA_VALIDATION=1

status=0
failed=()
ctest --preset release || { status=1; failed+=(release); }

# GPU and display tests stay in the release run: the preset leaves them out and no display is
# offered, so the real executable's window tests skip.
env -u DISPLAY ctest --preset debug || { status=1; failed+=(debug); }

"$root/scripts/fuzz.sh" "${VELMORA_FUZZ_SECONDS:-30}" || { status=1; failed+=(fuzz); }

# Repeat what failed at the end, where a log's tail shows it.
for run in "${failed[@]}"; do
  echo "FAILED: $run"
  list="$root/build/$run/Testing/Temporary/LastTestsFailed.log"
  if [ -f "$list" ]; then sed 's/^/  /' "$list"; fi
done
exit $status
