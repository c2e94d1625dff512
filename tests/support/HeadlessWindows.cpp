// The unit tests run without a display: devices here make no window (and fall back to the null
// driver), unless a test gives one a stand-in window of its own. So even where DISPLAY names a
// server: the suite runs them beside the window tests, on the display whose pointer those move, and
// a window of theirs would lie over the window test's and take its clicks.

#include "platform/CDeviceLinux.h"

namespace
{
fw::os::IWindow* makeNoWindow(const fw::os::SWindowDescription&, fw::os::WindowProcedure)
{
	return nullptr;
}

struct SHeadless
{
	SHeadless() { fw::CDeviceLinux::setWindowMaker(&makeNoWindow); }
} s_headless;
} // namespace
