/*
 * Runs the real window procedure without a desktop. Messages reach CWindowProcedure either at once
 * through send or by way of the queue, which a message loop empties with peekMessage or
 * waitMessage and hands to dispatchMessage. What the procedure asks of the window in return is
 * answered from plain public fields, which tests set beforehand, or recorded in others, which they
 * inspect afterwards. The test device attaches such a window to itself and opens some of its
 * inherited state to tests.
 */
#pragma once

// A stand-in for the desktop window: messages are fed by the test, and what the window procedure
// asks of the system (capture, keyboard state, default handling) is recorded.

#include "DeviceTestSupport.h"
#include "platform/CWindowProcedure.h"
#include "platform/os/IWindow.h"
#include "platform/os/VirtualKeys.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

namespace fw
{
namespace devtest
{
class CFakeWindow : public os::IWindow
{
public:
	os::WindowId getId() const override { return 0x4200001; }
	bool isExternal() const override { return external; }

	bool peekMessage(os::SWindowMessage& message) override
	{
		// Counted before the queue is checked, so polls that find nothing count too.
		++peeks;
		if (queue.empty())
			return false;
		message = queue.front();
		queue.pop_front();
		return true;
	}
	// Never blocks. The result is false for a queued WM_QUIT as well as for an empty queue, and a
	// queued one is removed by the call.
	bool waitMessage(os::SWindowMessage& message) override
	{
		++waits;
		if (queue.empty())
			message.message = os::WM_QUIT; // nothing would ever come: the test ends the loop
		else
		{
			message = queue.front();
			queue.pop_front();
		}
		return message.message != os::WM_QUIT;
	}
	// No character message is queued for a key message; translateKey is where key codes become
	// characters.
	void translateMessage(const os::SWindowMessage&) override {}
	os::LResult dispatchMessage(const os::SWindowMessage& message) override
	{
		return send(message.message, message.wParam, message.lParam);
	}
	void postQuitMessage(s32 exitCode) override
	{
		os::SWindowMessage message;
		message.message = os::WM_QUIT;
		message.wParam = static_cast<os::WParam>(exitCode);
		// Joins the back of the queue, so messages posted earlier are still delivered before the
		// loop sees the quit.
		queue.push_back(message);
	}
	bool hasWaitingMessages() override { return !queue.empty(); }
	s32 getMessageDescriptor() override { return -1; }
	void removeQuitMessages() override
	{
		// Erasing from a deque invalidates its iterators, so the loop goes on from the one erase
		// returns and asks for end() afresh on each pass.
		for (auto it = queue.begin(); it != queue.end();)
			it = it->message == os::WM_QUIT ? queue.erase(it) : it + 1;
	}
	os::LResult defaultProcedure(u32 message, os::WParam wParam, os::LParam) override
	{
		defaults.push_back(message);
		// The low four bits of a WM_SYSCOMMAND parameter are reserved for the system, so they are
		// masked off before the comparison. WM_DESTROY has already been handled by the time this
		// call returns.
		if (message == os::WM_SYSCOMMAND && (wParam & 0xFFF0) == os::SC_CLOSE)
			destroy();
		return 77; // recognisably the default's answer
	}

	void setCapture() override { captured = true; }
	void releaseCapture() override { captured = false; }
	bool hasCapture() const override { return captured; }

	// The size is taken from the member array, 256 bytes; the parameter is really a pointer, and
	// its sizeof would be the pointer's.
	void readKeyboardState(u8 state[256]) override { std::memcpy(state, keyState, sizeof(keyState)); }
	// Letters type their lower case, or upper case with Shift down in the given state.
	u16 translateKey(u32 virtualKey, os::LParam, const u8 state[256]) override
	{
		// Shift comes from the state passed in, not from keyState. 'A' is 65, so without Shift it
		// gives 65 + 32 = 97, 'a'. Keys other than letters and Return type nothing.
		if (virtualKey >= 'A' && virtualKey <= 'Z')
			return static_cast<u16>((state[os::VK_SHIFT] & os::KEY_STATE_DOWN) ? virtualKey : virtualKey + 32);
		if (virtualKey == os::VK_RETURN)
			return '\r';
		return 0;
	}

	bool getClientOrigin(core::position2d<s32>& origin) override
	{
		// The position is written even when the call reports failure, so only the result tells
		// whether it counts.
		origin = corner;
		return rectReadable;
	}
	bool getWindowRect(core::rect<s32>& rect) override
	{
		// The window has no frame: its outer rectangle is the client area, by default from 100,50
		// to 900,650.
		rect = core::rect<s32>(corner, clientSize);
		return rectReadable;
	}
	core::dimension2d<s32> getClientSize() override { return clientSize; }
	core::dimension2d<s32> getScreenSize() override { return screenSize; }
	s32 getScreenDepth() override { return 24; }
	// Only stores the new geometry and counts the call. No size or move message follows, so a test
	// that needs one sends it itself.
	void place(const core::rect<s32>& client) override
	{
		corner = client.UpperLeftCorner;
		clientSize = client.getSize();
		++placements;
	}
	void setFullScreen(bool flag) override { fullScreen = flag; }
	void setResizable(bool flag) override { resizable = flag; }
	void setCaption(const wchar_t* text) override { caption = text; }
	bool isMinimized() override { return false; }
	void minimize() override { ++minimizations; }
	bool isFocused() override { return true; }
	void activate() override {}
	void destroy() override
	{
		if (destroyed)
			return;
		// Set before sending, so a WM_DESTROY handler that calls destroy again returns at once and
		// the message goes out a single time.
		destroyed = true;
		send(os::WM_DESTROY, 0, 0);
	}
	os::WindowId createSurface(const os::SSurfaceFormat&) override { return 0; }
	void destroySurface() override {}
	bool setSwapInterval(s32) override { return false; }

	bool getDisplayModes(core::array<os::SDisplayMode>& modes, os::SDisplayMode& current) override
	{
		modes.clear();
		for (const core::dimension2d<s32>& size : modeSizes)
		{
			os::SDisplayMode mode;
			mode.Size = size;
			mode.Depth = 24;
			modes.push_back(mode);
		}
		// The desktop's mode is filled in even when the list is empty and the result is false.
		current.Size = desktopSize;
		current.Depth = 24;
		return !modes.empty();
	}
	bool switchDisplayMode(const core::dimension2d<s32>& size) override
	{
		// Only a size listed in modeSizes is accepted; a refused one leaves screenSize and
		// modeSwitches untouched. With the default empty list every switch fails.
		if (std::find(modeSizes.begin(), modeSizes.end(), size) == modeSizes.end())
			return false;
		modeSwitches.push_back(size);
		screenSize = size;
		return true;
	}
	void restoreDisplayMode() override
	{
		++restores;
		screenSize = desktopSize;
	}
	void restoreGammaRamps() override { ++gammaRestores; }
	u32 getGammaRampSize() override { return gammaSize; }
	bool setGammaRamps(const u16* red, const u16* green, const u16* blue, u32 size) override
	{
		// The ramp length must equal gammaSize, which is 0 by default, so gamma is refused until a
		// test sets it.
		if (size != gammaSize || size == 0)
			return false;
		gammaRed.assign(red, red + size);
		gammaGreen.assign(green, green + size);
		gammaBlue.assign(blue, blue + size);
		return true;
	}
	bool getGammaRamps(u16* red, u16* green, u16* blue, u32 size) override
	{
		// Fails until ramps have been stored. setGammaRamps fills all three together, so the
		// length of the red one stands for the others.
		if (size != gammaSize || size == 0 || gammaRed.size() != size)
			return false;
		std::copy(gammaRed.begin(), gammaRed.end(), red);
		std::copy(gammaGreen.begin(), gammaGreen.end(), green);
		std::copy(gammaBlue.begin(), gammaBlue.end(), blue);
		return true;
	}
	void setIcon(const core::array<os::SIconImage>& images) override
	{
		icon.clear();
		for (u32 i = 0; i < images.size(); ++i)
			icon.push_back(images[i]);
	}

	bool getCursorPosition(core::position2d<s32>& client) override
	{
		// The cursor is kept in desktop coordinates: at 150,80 with the corner at 100,50 the
		// client position is 50,30.
		client = cursor - corner;
		return rectReadable;
	}
	// The client position of the pointer as the desktop would say it, counted.
	bool getTrackedCursorPosition(core::position2d<s32>& client) override
	{
		++trackedCursorReads;
		client = cursor - corner;
		return rectReadable;
	}
	void setCursorPosition(const core::position2d<s32>& position) override
	{
		// No mouse message results from the move; it is only stored and logged.
		cursor = position;
		cursorMoves.push_back(position);
	}
	void showCursor(bool show) override { cursorShows.push_back(show); }
	bool setCursorImage(const u32* pixels, s32 width, s32 height, s32 hotX, s32 hotY) override
	{
		// The pixels are copied, width times height of them, so the caller's buffer is not needed
		// afterwards.
		cursorImage.assign(pixels, pixels + width * height);
		cursorImageSize = core::dimension2d<s32>(width, height);
		hotSpot = core::position2d<s32>(hotX, hotY);
		return true;
	}
	void setDefaultCursor() override
	{
		// An empty image marks the default cursor; the size and hot spot keep their last values.
		cursorImage.clear();
		++defaultCursors;
	}
	void endTextInput() override { ++textInputsEnded; }
	void setTextInputSpot(const core::position2d<s32>& client) override { textInputSpot = client; }

	// Bypasses the queue: the procedure runs before this returns, and its answer is passed back.
	os::LResult send(u32 message, os::WParam wParam = 0, os::LParam lParam = 0)
	{
		return CWindowProcedure::procedure(this, message, wParam, lParam);
	}
	// Only queues the message; nothing handles it until a loop fetches and dispatches it.
	void post(u32 message, os::WParam wParam = 0, os::LParam lParam = 0)
	{
		os::SWindowMessage entry;
		entry.message = message;
		entry.wParam = wParam;
		entry.lParam = lParam;
		queue.push_back(entry);
	}
	// Changes the state table alone, so the key message itself has to be sent separately. The key
	// must be below 256.
	void pressKey(u32 key, bool down) { keyState[key] = down ? os::KEY_STATE_DOWN : 0; }

	std::deque<os::SWindowMessage> queue;
	std::vector<u32> defaults;
	bool external = false;
	// The display: modes it offers (none: it cannot switch), the desktop's, and gamma ramps.
	std::vector<core::dimension2d<s32>> modeSizes;
	core::dimension2d<s32> desktopSize = core::dimension2d<s32>(1280, 1024);
	std::vector<core::dimension2d<s32>> modeSwitches;
	int restores = 0;
	int gammaRestores = 0;
	u32 gammaSize = 0;
	std::vector<u16> gammaRed;
	std::vector<u16> gammaGreen;
	std::vector<u16> gammaBlue;
	std::vector<os::SIconImage> icon;
	u8 keyState[256] = {};
	bool captured = false;
	bool destroyed = false;
	bool fullScreen = false;
	bool resizable = false;
	// When false, the position, rectangle and cursor queries report failure.
	bool rectReadable = true;
	int peeks = 0;
	int waits = 0;
	int placements = 0;
	int minimizations = 0;
	core::stringw caption;
	core::position2d<s32> corner = core::position2d<s32>(100, 50);
	core::dimension2d<s32> clientSize = core::dimension2d<s32>(800, 600);
	core::position2d<s32> cursor;
	core::dimension2d<s32> screenSize = core::dimension2d<s32>(1280, 1024);
	std::vector<core::position2d<s32>> cursorMoves;
	std::vector<bool> cursorShows;
	std::vector<u32> cursorImage;
	core::dimension2d<s32> cursorImageSize;
	core::position2d<s32> hotSpot;
	int defaultCursors = 0;
	int textInputsEnded = 0;
	// Starts at -1,-1 so that a spot set to 0,0 can be told from none set.
	core::position2d<s32> textInputSpot{-1, -1};
	int trackedCursorReads = 0;
};

// A headless device that draws nothing but has a stand-in window.
class CWindowedTestDevice : public CTestDevice
{
public:
	explicit CWindowedTestDevice(CSteppedClock* clock) : CTestDevice(clock)
	{
		// The temporary holder gives up its reference at the end of this statement, so afterwards
		// the window lives by the reference the device keeps.
		attachWindow(adoptRef(new CFakeWindow).get());
	}

	// The cast holds because the constructor attaches a CFakeWindow; attaching another kind of
	// window would break it.
	CFakeWindow* window() const { return static_cast<CFakeWindow*>(getWindow()); }
	bool isNotMinimised() const { return m_notMinimised; }
	bool isResized() const { return m_resized; }
	void setResized(bool resized) { m_resized = resized; }
	// Changes the parameter only and leaves the window alone; switchFullScreen runs the actual
	// switch.
	void setFullScreen(bool fullScreen) { m_params.FullScreen = fullScreen; }
	void setWindowSize(const core::dimension2d<s32>& size) { m_params.WindowSize = size; }
	void setResizableFlag(bool resizable) { m_resizable = resizable; }
	bool switchFullScreen() { return switchToFullScreen(); }
};
} // namespace devtest
} // namespace fw
