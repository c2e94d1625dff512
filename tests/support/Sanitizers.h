#pragma once

// Whether the test program is built under a sanitizer that slows play many times over (address or
// thread): a test that plays long takes a smaller sample then, in the time a test has.

namespace fw
{
namespace test
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool UNDER_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool UNDER_SANITIZER = true;
#else
constexpr bool UNDER_SANITIZER = false;
#endif
#else
constexpr bool UNDER_SANITIZER = false;
#endif
} // namespace test
} // namespace fw
