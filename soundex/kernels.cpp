#include "soundex/kernels.h"

#include <atomic>
#include <cstdlib>
#include <vector>

namespace quilmark::soundex {

namespace {

std::vector<Kernel> DetectKernels() {
  std::vector<Kernel> kernels{Kernel::Portable};
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi"))
    kernels.push_back(Kernel::Avx2);
#endif
  return kernels;
}

std::atomic<Kernel>& Active() {
  static std::atomic<Kernel> active{
      ChooseKernel(std::getenv("QUILMARK_FORCE_PORTABLE"), AvailableKernels())};
  return active;
}

}  // namespace

std::span<const Kernel> AvailableKernels() {
  static const std::vector<Kernel> kernels = DetectKernels();
  return kernels;
}

bool KernelAvailable(Kernel kernel) {
  for (const Kernel k : AvailableKernels())
    if (k == kernel) return true;
  return false;
}

Kernel ChooseKernel(const char* force_portable, std::span<const Kernel> available) {
  if (force_portable != nullptr && std::string_view(force_portable) == "1") return Kernel::Portable;
  return available.back();
}

Kernel ActiveKernel() { return Active().load(std::memory_order_relaxed); }

void UseKernel(Kernel kernel) { Active().store(kernel, std::memory_order_relaxed); }

std::string_view KernelName(Kernel kernel) { return kernel == Kernel::Avx2 ? "avx2" : "portable"; }

}  // namespace quilmark::soundex
