/*
 * Detects once which kernels the processor runs and keeps the one in use in a single atomic byte.
 * While that byte is NotChosen, ActiveKernel goes through ChooseFirst, which weighs the
 * environment against the detected list; UseKernel overwrites the byte directly.
 */
#include "soundex/kernels.h"

#include <atomic>
#include <cstdlib>
#include <vector>

namespace quilmark::soundex {

namespace {

std::vector<Kernel> DetectKernels() {
  // Unconditional, so the list is never empty and back() in ChooseKernel is valid.
  std::vector<Kernel> kernels{Kernel::Portable};
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("popcnt"))
    kernels.push_back(Kernel::Avx2);
#endif
  return kernels;
}

}  // namespace

namespace kernel_choice {

constinit std::atomic<uint8_t> Active{NotChosen};

Kernel ChooseFirst() {
  const Kernel chosen = ChooseKernel(std::getenv("QUILMARK_FORCE_PORTABLE"), AvailableKernels());
  // A kernel set by UseKernel in the meantime stays.
  uint8_t expected = NotChosen;
  // Of threads racing here one exchange succeeds; the reload below gives the others its kernel.
  Active.compare_exchange_strong(expected, uint8_t(chosen), std::memory_order_relaxed);
  return Kernel(Active.load(std::memory_order_relaxed));
}

}  // namespace kernel_choice

std::span<const Kernel> AvailableKernels() {
  // Filled on the first call and unchanged after, so spans handed out stay valid.
  static const std::vector<Kernel> kernels = DetectKernels();
  return kernels;
}

bool KernelAvailable(Kernel kernel) {
  for (const Kernel k : AvailableKernels())
    if (k == kernel) return true;
  return false;
}

Kernel ChooseKernel(const char* force_portable, std::span<const Kernel> available) {
  if (force_portable == nullptr) return available.back();
  const std::string_view forced = force_portable;
  if (forced == "1") return Kernel::Portable;
  // A kernel by its name, where this processor has it.
  for (const Kernel kernel : available)
    if (forced == KernelName(kernel)) return kernel;
  // Any other value ends here, such as "0", or "avx2" where only Portable is available, which
  // gives Portable.
  return available.back();
}

void UseKernel(Kernel kernel) {
  kernel_choice::Active.store(uint8_t(kernel), std::memory_order_relaxed);
}

std::string_view KernelName(Kernel kernel) { return kernel == Kernel::Avx2 ? "avx2" : "portable"; }

}  // namespace quilmark::soundex
