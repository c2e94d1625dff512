/*
 * Puts a desktop device together from a window, an engine driver that draws into it and a cursor
 * control, and takes it apart again. The constructor copies the parameters, makes the window and
 * then the driver; a failed step leaves m_window or m_videoDriver empty, which createDevice and
 * later methods test. m_params is shared state: the window and mode steps correct its WindowSize,
 * FullScreen and WindowHandle, and the steps after them read the corrected values. reinitialize
 * releases the old driver before it makes the new one. Resizes wait in m_resized until
 * handleResize passes them to the driver.
 */
#include "platform/CDeviceLinux.h"

#include "core/CLogger.h"
#include "core/CPropertyContainer.h"
#include "platform/CCursorControl.h"
#include "platform/CEventDevice.h"
#include "platform/CIconFile.h"
#include "platform/CMainLoop.h"
#include "platform/CMonotonicClock.h"
#include "platform/CReadFile.h"
#include "platform/CVideoModeList.h"
#include "platform/CWindowProcedure.h"
#include "platform/DeviceSettings.h"
#include "platform/EngineDevice.h"
#include "platform/os/Folders.h"
#include "platform/os/FreeMemory.h"
#include "platform/os/OpenUrl.h"

#include <irrlicht.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace fw
{
const c8* const ICON_FILE_NAME = "icon.ico";

namespace
{
CRefHolder<IMonotonicClock> clockOrSystem(IMonotonicClock* clock)
{
	if (clock)
		return CRefHolder<IMonotonicClock>(clock);
	return adoptRef<IMonotonicClock>(new CMonotonicClock);
}

// Guards the conversion to unsigned: a width of -1 becomes 0 instead of 4294967295.
u32 nonNegative(s32 value)
{
	return value > 0 ? static_cast<u32>(value) : 0;
}

// Shared by all devices and read in createWindow, so a replacement must be installed before the
// device is constructed.
CDeviceLinux::WindowMaker s_windowMaker = &os::createWindow;
} // namespace

CDeviceLinux::WindowMaker CDeviceLinux::setWindowMaker(WindowMaker maker)
{
	const WindowMaker previous = s_windowMaker;
	s_windowMaker = maker ? maker : &os::createWindow;
	return previous;
}

CDeviceLinux::CDeviceLinux(const SDeviceCreationParameters& params, IMonotonicClock* clock) :
	CDeviceStub(clockOrSystem(clock).get())
{
	if (params.EngineVersion != DEVICE_ENGINE_VERSION)
		logFormat(LOG_WARNING,
			"Warning: The library version of the Irrlicht Engine (%s) does not match the version the "
			"application was compiled with (%s). This may cause problems.",
			DEVICE_ENGINE_VERSION, params.EngineVersion.c_str());
	// The caller's version serves only the comparison above; from here on m_params carries the
	// library's own, which reinitialize preserves.
	m_params = params;
	m_params.EngineVersion = DEVICE_ENGINE_VERSION;

	createWindow();
	createVideoDriver(m_params.VideoDriver);
	createAudioDriver(getAudioDriverType());
}

CDeviceLinux::~CDeviceLinux()
{
	// The window leaves the procedure's list first; the display mode and the gamma are then put
	// back while the window object they go through still exists.
	if (m_window)
	{
		CWindowProcedure::removeWindow(m_window.get());
		restoreDisplayMode();
		if (!m_externalWindow)
			m_window->restoreGammaRamps();
	}
	m_cursorControl.release();
	// The driver draws into the window: it goes first, with everything that holds its textures.
	releaseServices();
	m_window.release();
}

bool CDeviceLinux::run()
{
	// The loop object lives for one call, so whatever must last from one run to the next, such as
	// m_resized, is kept in the device.
	CMainLoop loop(this);
	return loop.run();
}

void CDeviceLinux::closeDevice()
{
	CDeviceStub::closeDevice();
	if (!m_window)
		return;
	// Whatever quit was waiting, the one that counts is the destruction's.
	m_window->removeQuitMessages();
	m_window->destroy();
}

bool CDeviceLinux::reinitialize(const SDeviceCreationParameters& params)
{
	if (m_cursorControl)
		m_cursorControl->setFullScreen(params.FullScreen);
	// Posted while the old driver still exists, so that listeners can react before it goes.
	postEvent(adoptRef(new CEventDeviceVideoDriverReleased).get());
	releaseVideoDriver();

	if (m_params.FullScreen)
	{
		if (m_window && !m_externalWindow)
		{
			restoreDisplayMode();
			m_window->setFullScreen(false);
		}
		m_params.FullScreen = false;
	}
	// Worked out before m_params is overwritten, since it compares the old driver type with the
	// new one. Going from the null driver without a window to OpenGL gives true.
	const bool windowNeeded =
		!m_window && m_params.VideoDriver == DEVICE_DRIVER_NULL && params.VideoDriver != DEVICE_DRIVER_NULL;

	const core::stringc version = m_params.EngineVersion;
	m_params = params;
	m_params.EngineVersion = version;
	// The caller's handle is not used: the device keeps the window it has, and a null handle makes
	// createWindow ask for a new one.
	m_params.WindowHandle =
		m_window ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(m_window->getId())) : nullptr;

	// Done before the driver is made: switchToFullScreen then finds WindowSize equal to the
	// desktop's size and needs no mode switch.
	if (m_params.FullScreen && m_params.DesktopResolution)
		m_params.WindowSize = getDesktopSize();

	if (windowNeeded)
		createWindow();
	if (!createVideoDriver(m_params.VideoDriver))
		return false;
	if (m_window)
		m_window->activate();
	return true;
}

core::dimension2d<s32> CDeviceLinux::getDesktopSize()
{
	const core::dimension2d<u32>& desktop = getVideoModeList()->getDesktopResolution();
	if (desktop.Width > 0 && desktop.Height > 0)
		return core::dimension2d<s32>(static_cast<s32>(desktop.Width), static_cast<s32>(desktop.Height));
	// A display that reports no modes still has a screen: its size, never 0 by 0.
	core::dimension2d<s32> size;
	s32 depth = 0;
	if (m_window)
		size = m_window->getScreenSize();
	else if (!os::getDesktopMode(size, depth))
		size = core::dimension2d<s32>(0, 0);
	if (size.Width > 0 && size.Height > 0)
		return size;
	// With no size to be learnt from the display, the requested one is returned, so reinitialize
	// leaves WindowSize as it was.
	return m_params.WindowSize;
}

const video::IVideoModeList* CDeviceLinux::getVideoModeList()
{
	CDeviceStub::getVideoModeList();
	// Filled on the first call that finds modes; later calls return the same list. While it stays
	// empty, each call asks the display again.
	if (m_videoModeList->getVideoModeCount() == 0)
	{
		core::array<os::SDisplayMode> modes;
		os::SDisplayMode desktop;
		const bool known =
			m_window ? m_window->getDisplayModes(modes, desktop) : os::getDisplayModes(nullptr, modes, desktop);
		for (u32 i = 0; known && i < modes.size(); ++i)
			if (modes[i].Size.Width > 0 && modes[i].Size.Height > 0)
				m_videoModeList->addMode(core::dimension2d<u32>(static_cast<u32>(modes[i].Size.Width),
											 static_cast<u32>(modes[i].Size.Height)),
					modes[i].Depth);
		if (known && desktop.Size.Width > 0 && desktop.Size.Height > 0)
			m_videoModeList->setDesktop(core::dimension2d<u32>(static_cast<u32>(desktop.Size.Width),
											static_cast<u32>(desktop.Size.Height)),
				desktop.Depth);
		else
		{
			// A display without RandR still has a screen: its own mode is the one mode.
			core::dimension2d<s32> size;
			s32 depth = 0;
			bool found = false;
			if (m_window)
			{
				size = m_window->getScreenSize();
				depth = m_window->getScreenDepth();
				found = true;
			}
			else
				found = os::getDesktopMode(size, depth);
			if (found && size.Width > 0 && size.Height > 0)
			{
				const core::dimension2d<u32> mode(static_cast<u32>(size.Width), static_cast<u32>(size.Height));
				m_videoModeList->addMode(mode, depth);
				m_videoModeList->setDesktop(mode, depth);
			}
		}
	}
	return m_videoModeList.get();
}

namespace
{
const u32 GAMMA_ENTRIES = 256;

// Entry i of a 256-entry ramp, as the desktop's gamma has always been computed.
u16 gammaEntry(u32 i, f32 gamma, f32 brightness, f32 contrast)
{
	// A gamma of 0 or less gives the exponent 0, for which pow yields 1 whatever the entry: the
	// ramp is then at full brightness when the brightness term is 0.
	const f64 exponent = gamma > 0.f ? 1.0 / gamma : 0.0;
	// The first term is an offset, a quarter of the range for brightness 1; the second is the
	// curve. Contrast shrinks the divisor and so steepens it: 255 at contrast 0, 127.5 at 1. Entry
	// 128 with gamma 1 and no brightness or contrast gives 128 / 255 * 65535 = 32896.
	const f64 value = std::trunc(brightness * 16383.75) +
		std::trunc(std::pow(i * (1.0 / (255.0 - contrast * 127.5)), exponent) * 65535.0 + 0.5);
	// A contrast of 2 or more divides by nothing or less: whatever is no number counts as dark.
	if (!(value > 0.0))
		return 0;
	return value >= 65535.0 ? 65535 : static_cast<u16>(value);
}

// The index is scaled to 0..255 and rounded to the nearest by adding half the divisor. With 1024
// entries, 512 becomes (130560 + 511) / 1023 = 128 and 1023 becomes 255; with 256 entries each
// index maps to itself. A ramp of one entry uses index 0, which avoids a division by zero.
void fillRamp(u16* ramp, u32 size, f32 gamma, f32 brightness, f32 contrast)
{
	// Ramps of another length than 256 follow the same curve.
	for (u32 i = 0; i < size; ++i)
		ramp[i] = gammaEntry(size > 1 ? static_cast<u32>((static_cast<u64>(i) * 255 + (size - 1) / 2) / (size - 1)) : 0,
			gamma, brightness, contrast);
}

// Estimates the gamma by working out the exponent at each usable entry and inverting the average.
// A value near 16384 at place 128 gives log(0.25) / log(0.5) = 2, hence gamma 0.5. Entry 0 is left
// out because its place has no logarithm, and dividing the place by 256 keeps the lower logarithm
// from being 0 at the last entry.
f32 gammaOf(const u16* ramp, u32 size)
{
	f64 sum = 0.0;
	u32 counted = 0;
	for (u32 j = 1; j < size; ++j)
	{
		const u32 v = ramp[j];
		// Entries at either end of the range may be clipped and say nothing about the curve; the
		// logarithm of 0 would also make the whole sum infinite.
		if (v == 0 || v == 65535)
			continue;
		// The entry's place on a 256-entry ramp.
		const f64 place = size == GAMMA_ENTRIES ? j : static_cast<f64>(j) * 255.0 / (size - 1);
		sum += std::log(v / 65535.0) / std::log(place / 256.0);
		++counted;
	}
	// A ramp with no usable entry reads as gamma 1, and a sum of 0 must not reach the division.
	if (counted == 0 || sum == 0.0)
		return 1.f;
	return static_cast<f32>(1.0 / (sum / counted));
}
} // namespace

bool CDeviceLinux::setGammaRamp(f32 red, f32 green, f32 blue, f32 brightness, f32 contrast)
{
	const u32 size = m_window ? m_window->getGammaRampSize() : 0;
	if (size == 0)
	{
		logWarning("The display has no gamma ramps: the gamma stays as it is.");
		return false;
	}
	// One block holds the three ramps in a row: red from 0, green from size, blue from size * 2.
	// The size is known to be above 0 here, so the element addresses are valid.
	std::vector<u16> ramps(size * 3);
	fillRamp(&ramps[0], size, red, brightness, contrast);
	fillRamp(&ramps[size], size, green, brightness, contrast);
	fillRamp(&ramps[size * 2], size, blue, brightness, contrast);
	return m_window->setGammaRamps(&ramps[0], &ramps[size], &ramps[size * 2], size);
}

bool CDeviceLinux::getGammaRamp(f32& red, f32& green, f32& blue, f32& brightness, f32& contrast)
{
	// The ramps are read as pure gamma, so these two are reported as 0. On failure they are
	// already set, while the three colours keep the caller's values.
	brightness = 0.f;
	contrast = 0.f;
	const u32 size = m_window ? m_window->getGammaRampSize() : 0;
	// gammaOf starts at entry 1 and divides by size - 1, so it needs at least two entries.
	if (size < 2)
		return false;
	std::vector<u16> ramps(size * 3);
	if (!m_window->getGammaRamps(&ramps[0], &ramps[size], &ramps[size * 2], size))
		return false;
	red = gammaOf(&ramps[0], size);
	green = gammaOf(&ramps[size], size);
	blue = gammaOf(&ramps[size * 2], size);
	return true;
}

bool CDeviceLinux::createWindow()
{
	// The null driver needs no window, so this result is no error; the constructor goes on to the
	// driver regardless.
	if (m_params.VideoDriver == DEVICE_DRIVER_NULL && !m_params.WindowHandle)
		return false;

	os::SWindowDescription description;
	const core::stringc caption = m_settings->getString(SETTING_TITLE_CAPTION);
	// Each byte becomes one character. Going through u8 keeps 0xE9 at 233, where a signed char
	// would widen to a negative value.
	for (u32 i = 0; i < caption.size(); ++i)
		description.Caption.append(static_cast<wchar_t>(static_cast<u8>(caption[i])));
	description.Size = m_params.WindowSize;
	description.FullScreen = m_params.FullScreen;
	description.ExistingWindow = static_cast<os::WindowId>(reinterpret_cast<std::uintptr_t>(m_params.WindowHandle));
	CRefHolder<os::IWindow> window = adoptRef(s_windowMaker(description, &CWindowProcedure::procedure));
	if (!window)
		return false;

	if (window->isExternal())
	{
		m_externalWindow = true;
		// A size of -1 in either direction means the existing window keeps its own size, which
		// WindowSize then takes over; otherwise the window is resized where it stands.
		if (m_params.WindowSize.Width != -1 && m_params.WindowSize.Height != -1)
		{
			core::rect<s32> rect;
			window->getWindowRect(rect);
			window->place(core::rect<s32>(rect.UpperLeftCorner, m_params.WindowSize));
		}
		else
		{
			m_params.WindowSize = window->getClientSize();
			m_params.FullScreen = false;
		}
	}
	else
		m_params.WindowHandle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(window->getId()));
	// Follows the branches above because it copies the final FullScreen into the cursor control.
	attachWindow(window.get());
	if (!m_externalWindow)
		loadWindowIcon();
	return true;
}

void CDeviceLinux::loadWindowIcon()
{
	core::array<io::path> candidates;
	core::stringc folder;
	if (os::getProgramFolder(folder))
		candidates.push_back(folder + "/" + ICON_FILE_NAME);
	candidates.push_back(ICON_FILE_NAME);
	// The first file that loads wins, and one that fails lets the next be tried. The existence
	// test keeps a missing icon, which is allowed, from logging a warning.
	for (u32 i = 0; i < candidates.size(); ++i)
		if (os::pathExists(candidates[i]) && loadWindowIcon(candidates[i]))
			return;
}

bool CDeviceLinux::loadWindowIcon(const io::path& fileName)
{
	if (!m_window)
		return false;
	CRefHolder<CReadFile> file = adoptRef(CReadFile::open(fileName));
	if (!file)
	{
		logWarning("The icon file cannot be opened.", fileName.c_str());
		return false;
	}
	core::array<os::SIconImage> images;
	if (!readIconFile(file.get(), images))
		return false;
	m_window->setIcon(images);
	return true;
}

void CDeviceLinux::attachWindow(os::IWindow* window)
{
	// The window and both flags are set before the procedure learns of this device, so a message
	// it passes on finds them ready.
	m_window.assign(window);
	m_notMinimised = true;
	m_appActive = true;
	CWindowProcedure::addWindow(window, this);
	m_cursorControl = adoptRef(new CCursorControl(window));
	m_cursorControl->setFullScreen(m_params.FullScreen);
}

void CDeviceLinux::fitWindow()
{
	if (!m_window || m_externalWindow)
		return;
	// Full screen starts at the corner 0, 0; otherwise the window is centred. An 800 x 600 window
	// on a 1920 x 1080 screen goes to 560, 240, and one larger than the screen gets a negative
	// corner.
	const core::dimension2d<s32> size = m_params.WindowSize;
	core::position2d<s32> corner(0, 0);
	if (!m_params.FullScreen)
	{
		const core::dimension2d<s32> screen = m_window->getScreenSize();
		corner = core::position2d<s32>((screen.Width - size.Width) / 2, (screen.Height - size.Height) / 2);
	}
	m_window->place(core::rect<s32>(corner, size));
}

bool CDeviceLinux::switchToFullScreen()
{
	if (!m_window)
		return false;
	const core::dimension2d<u32>& desktop = getVideoModeList()->getDesktopResolution();
	const core::dimension2d<s32> desktopSize(static_cast<s32>(desktop.Width), static_cast<s32>(desktop.Height));
	bool switched = false;
	if (m_externalWindow)
		switched = false;
	else if (desktopSize.Width > 0 && m_params.WindowSize == desktopSize)
	{
		// The desktop's own mode: no switch, and none left from before.
		restoreDisplayMode();
		switched = true;
	}
	else
		switched = m_window->switchDisplayMode(m_params.WindowSize);
	// Without a switch, WindowSize must follow the screen, because the surface, the engine and
	// fitWindow all take their size from it. Asking for 1000 x 700 on a 1920 x 1080 desktop that
	// lacks this mode leaves 1920 x 1080 in WindowSize.
	if (!switched)
	{
		const core::dimension2d<s32> screen =
			desktopSize.Width > 0 && desktopSize.Height > 0 ? desktopSize : m_window->getScreenSize();
		if (screen.Width > 0 && screen.Height > 0 && screen != m_params.WindowSize)
		{
			logFormat(LOG_INFORMATION, "Full screen covers the screen (%d x %d): the display mode is not changed.",
				screen.Width, screen.Height);
			m_params.WindowSize = screen;
		}
	}
	if (!m_externalWindow)
		m_window->setFullScreen(true);
	m_params.FullScreen = true;
	return switched;
}

void CDeviceLinux::restoreDisplayMode()
{
	if (m_window && !m_externalWindow)
		m_window->restoreDisplayMode();
}

void CDeviceLinux::handleResize()
{
	// Without a driver or window the flag stays set, so the resize is handled once both exist.
	if (!m_resized || !m_videoDriver || !m_window)
		return;
	// Cleared before fitWindow, so that a resize message caused by placing the window is kept for
	// the next pass.
	m_resized = false;
	const core::dimension2d<s32> client = m_window->getClientSize();
	if (client.Width < 2 || client.Height < 2)
	{
		logFormat(LOG_INFORMATION, "Ignoring resize operation to (%ld %ld)", static_cast<long>(client.Width),
			static_cast<long>(client.Height));
		return;
	}
	core::dimension2d<s32> size = client;
	// A window of fixed size is put back, and the driver gets the fixed size rather than the
	// client's: 800 x 600 dragged to 900 x 600 is still reported as 800 x 600.
	if ((!m_resizable || m_params.FullScreen) && client != m_params.WindowSize)
	{
		fitWindow();
		size = m_params.WindowSize;
	}
	logFormat(LOG_INFORMATION, "Resizing window (%ld %ld)", static_cast<long>(client.Width),
		static_cast<long>(client.Height));
	m_videoDriver->OnResize(core::dimension2d<u32>(nonNegative(size.Width), nonNegative(size.Height)));
}

bool CDeviceLinux::isWindowFocused() const
{
	return m_window && m_window->isFocused();
}

bool CDeviceLinux::isWindowMinimized() const
{
	return m_window && m_window->isMinimized();
}

ICursorControl* CDeviceLinux::getCursorControl() const
{
	return m_cursorControl.get();
}

void CDeviceLinux::setWindowCaption(const wchar_t* text)
{
	if (m_window)
		m_window->setCaption(text);
}

void CDeviceLinux::setResizable(bool resizable)
{
	// In these cases the request is dropped, not remembered for later.
	if (!m_window || m_externalWindow || !m_videoDriver || m_params.FullScreen)
		return;
	m_resizable = resizable;
	m_window->setResizable(resizable);
	// The window keeps its place and takes the driver's size.
	core::rect<s32> rect;
	if (!m_window->getWindowRect(rect))
		return;
	// The size comes from the driver because handleResize passes new sizes on without storing them
	// in WindowSize.
	const core::dimension2d<u32> screen = m_videoDriver->getScreenSize();
	m_window->place(core::rect<s32>(rect.UpperLeftCorner,
		core::dimension2d<s32>(static_cast<s32>(screen.Width), static_cast<s32>(screen.Height))));
}

bool CDeviceLinux::openURL(const c8* url)
{
	if (os::openUrl(url))
		return true;
	logWarning("Unable to open URL", url ? url : "");
	return false;
}

bool CDeviceLinux::createVideoDriver(s32 type)
{
	// Covers both directions: with FullScreen false, the device's own window leaves full screen
	// here.
	if (m_window && !m_externalWindow)
		m_window->setFullScreen(m_params.FullScreen);

	switch (type)
	{
	case DEVICE_DRIVER_NULL:
		if (!createNullDriver())
			return false;
		break;
	case DEVICE_DRIVER_DIRECT3D8:
	case DEVICE_DRIVER_DIRECT3D9:
		logInfo("Direct3D is not available: the OpenGL driver is used instead.");
		[[fallthrough]];
	case DEVICE_DRIVER_OPENGL:
		if (!m_window)
		{
			// Only a window on a display can show the game; the null driver would run it unseen.
			logError("Could not create OpenGL driver.", "there is no window to draw into");
			return false;
		}
		// Must precede the driver, since it may change the WindowSize that the surface and the
		// engine are made with. Its result is not needed: a window covering the screen at the
		// desktop's mode will do as well.
		if (m_params.FullScreen)
			switchToFullScreen();
		if (!createOpenGLDriver())
			return false;
		break;
	default:
		logError("Unable to create video driver of unknown type.");
		return false;
	}

	fitWindow();
	m_notMinimised = true;
	m_appActive = true;
	// Posted last, when the driver and the window's size are settled; the failed paths above
	// return without it.
	postEvent(adoptRef(new CEventDeviceVideoDriverCreated(m_videoDriver.get())).get());
	return true;
}

namespace
{
// Holds what both drivers share; createOpenGLDriver then adds the surface's id and overrides
// IgnoreInput.
irr::SIrrlichtCreationParameters engineParameters(const SDeviceCreationParameters& params, video::E_DRIVER_TYPE type)
{
	irr::SIrrlichtCreationParameters engineParams;
	engineParams.DriverType = type;
	engineParams.WindowSize =
		core::dimension2d<u32>(nonNegative(params.WindowSize.Width), nonNegative(params.WindowSize.Height));
	engineParams.Bits = static_cast<u8>(params.ColorBits);
	engineParams.ZBufferBits = params.DepthBits;
	// The window manager, not the engine, makes the window full screen.
	engineParams.Fullscreen = false;
	engineParams.Stencilbuffer = params.StencilBuffer;
	engineParams.Vsync = params.VSync;
	engineParams.AntiAlias = params.AntiAlias;
	engineParams.WithAlphaChannel = params.WithAlphaChannel;
	engineParams.Doublebuffer = params.Doublebuffer;
	engineParams.IgnoreInput = params.IgnoreInput;
	engineParams.Stereobuffer = params.Stereobuffer;
	engineParams.HighPrecisionFPU = params.HighPrecisionFpu;
	return engineParams;
}
} // namespace

bool CDeviceLinux::createNullDriver()
{
	// With the null driver the engine's desktop device opens neither a window nor a display.
	m_engineDevice = adoptRef(createSilentEngineDevice(engineParameters(m_params, video::EDT_NULL)));
	// An engine device without a driver is released at once, so that m_engineDevice is not left
	// set while m_videoDriver is empty.
	if (!m_engineDevice || !m_engineDevice->getVideoDriver())
	{
		m_engineDevice.release();
		logError("Could not create the null video driver.");
		return false;
	}
	m_videoDriver.assign(m_engineDevice->getVideoDriver());
	return true;
}

bool CDeviceLinux::createOpenGLDriver()
{
	os::SSurfaceFormat format;
	format.DepthBits = m_params.DepthBits;
	format.StencilBuffer = m_params.StencilBuffer;
	format.Doublebuffer = m_params.Doublebuffer;
	format.WithAlphaChannel = m_params.WithAlphaChannel;
	format.Stereobuffer = m_params.Stereobuffer;
	format.AntiAlias = m_params.AntiAlias;

	// The surface has the client size the window is about to be fitted to.
	if (!m_externalWindow)
		fitWindow();
	// Made before the engine device, which receives its id as the window to draw into.
	const os::WindowId surface = m_window->createSurface(format);
	if (!surface)
	{
		logError("Could not create OpenGL driver.");
		return false;
	}
	irr::SIrrlichtCreationParameters engineParams = engineParameters(m_params, video::EDT_OPENGL);
	engineParams.WindowId = reinterpret_cast<void*>(static_cast<std::uintptr_t>(surface));
	// The device pumps the window's messages; the engine must not take its input.
	engineParams.IgnoreInput = true;
	// The engine opens a display connection of its own, which a busy X server may reset: once more.
	for (int attempt = 0; attempt < 2 && !(m_engineDevice && m_engineDevice->getVideoDriver()); ++attempt)
		m_engineDevice = adoptRef(createSilentEngineDevice(engineParams));
	// The engine sets an X error handler of its own that outlives its device.
	os::installDisplayErrorHandler();
	// A driver of another type counts as a failure too. The engine device goes before the surface
	// it was given, and the window itself stays.
	if (!m_engineDevice || !m_engineDevice->getVideoDriver() ||
		m_engineDevice->getVideoDriver()->getDriverType() != video::EDT_OPENGL)
	{
		m_engineDevice.release();
		m_window->destroySurface();
		logError("Could not create OpenGL driver.");
		return false;
	}
	m_videoDriver.assign(m_engineDevice->getVideoDriver());
	// Remembered now because releaseVideoDriver closes this connection after the driver that could
	// name it has been released.
	m_engineDisplay = m_videoDriver->getExposedVideoData().OpenGLLinux.X11Display;
	// Frames then never come faster than the display shows them; without swap control the main
	// loop's 10 ms interval alone paces them.
	m_swapIntervalSet = m_window->setSwapInterval(1);
	if (!m_swapIntervalSet)
		logInfo("The OpenGL driver offers no swap control: frames are paced by the main loop alone.");
	return true;
}

void CDeviceLinux::releaseVideoDriver()
{
	// Taken down in the reverse order of making: the driver, then its display connection, then the
	// surface.
	CDeviceStub::releaseVideoDriver();
	// The engine leaves the display connection of a driver on an existing window open.
	os::closeDisplay(m_engineDisplay);
	// Cleared so that another release, such as the one after a failed reinitialize, does not close
	// the same connection twice.
	m_engineDisplay = nullptr;
	if (m_window)
		m_window->destroySurface();
}

CDeviceStub* createDevice(const SDeviceCreationParameters& params, IMonotonicClock* clock)
{
	os::mapLargeBlocks();
	CDeviceLinux* device = new CDeviceLinux(params, clock);
	// The constructor cannot return a failure, so a missing driver is the sign of one. The window
	// is then destroyed and the only reference dropped. When the null driver was asked for, the
	// device is returned either way.
	if (!device->getVideoDriver() && params.VideoDriver != DEVICE_DRIVER_NULL)
	{
		device->closeDevice();
		device->drop();
		return nullptr;
	}
	return device;
}
} // namespace fw
