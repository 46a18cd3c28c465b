#pragma once
// The one place that chooses the vector kernels: the short-name coder, the fast UTF-8
// places and the soundex tool's line splitter all run the kernel chosen here. The best
// this processor has is chosen, or the portable code when the environment holds
// QUILMARK_FORCE_PORTABLE=1 (to compare, or to rule the vector code out), or the kernel it
// names (portable, avx2) where the processor has that.
#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>

namespace quilmark::soundex {

enum class Kernel : uint8_t {
  Portable,  // plain C++, on any processor
  Avx2,      // AVX2, BMI1 and POPCNT on x86-64
};

// The kernels this processor runs, the portable one first and the best last.
std::span<const Kernel> AvailableKernels();
bool KernelAvailable(Kernel kernel);
namespace kernel_choice {
// The kernel in use, or NotChosen before the first call asks: read inline, since every
// library call asks.
constexpr uint8_t NotChosen = 0xFF;
extern constinit std::atomic<uint8_t> Active;
Kernel ChooseFirst();
}  // namespace kernel_choice

// The kernel in use.
inline Kernel ActiveKernel() {
  const uint8_t active = kernel_choice::Active.load(std::memory_order_relaxed);
  if (active == kernel_choice::NotChosen) [[unlikely]]
    return kernel_choice::ChooseFirst();
  return Kernel(active);
}
// From now on KERNEL, which must be one of AvailableKernels(); for tests that run every
// kernel. Not while anything codes on another thread.
void UseKernel(Kernel kernel);
std::string_view KernelName(Kernel kernel);

// KERNEL in use while the object lives, then the one before; for tests.
struct ScopedKernel {
  Kernel before = ActiveKernel();
  explicit ScopedKernel(Kernel kernel) { UseKernel(kernel); }
  ~ScopedKernel() { UseKernel(before); }
  ScopedKernel(const ScopedKernel&) = delete;
  ScopedKernel& operator=(const ScopedKernel&) = delete;
};

// What the choice is given the value of QUILMARK_FORCE_PORTABLE (null: not set; 1 or a
// kernel's name) and the kernels available.
Kernel ChooseKernel(const char* force_portable, std::span<const Kernel> available);

}  // namespace quilmark::soundex
