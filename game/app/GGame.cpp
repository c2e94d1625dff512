/*
 * Starts the game on an existing device, then answers that device's events until shutdown. The
 * init method works in a fixed order: settings and profiles, the display, the managers built on
 * its drivers, the asset archives, and last the first scene, which needs them all. Each receiver
 * handed to the device is also noted in m_registered, which shutdown uses to take them out again.
 * Sound, cursor and screen fit can be applied again later, and they look up the device at each
 * call instead of keeping it.
 */
#include "app/GGame.h"

#include "app/GGameClasses.h"
#include "app/GLogosConfiguration.h"
#include "app/GMapScene.h"
#include "content/CContentManager.h"
#include "content/CContentProcessorsManager.h"
#include "content/CImage.h"
#include "content/video/CQuadBatch.h"
#include "content/video/CVideoDriver2D.h"
#include "core/CLogger.h"
#include "core/CNameTable.h"
#include "core/CNodeFactory.h"
#include "core/IXMLReader.h"
#include "core/NodeCasts.h"
#include "core/PropertyAccessors.h"
#include "gameplay/GAchievementsProgress.h"
#include "gameplay/GBaseSceneNode.h"
#include "gameplay/GGameSettings.h"
#include "level/data/GBuildingsConfiguration.h"
#include "level/data/GComicsConfiguration.h"
#include "level/data/GGameStatistics.h"
#include "level/data/GLevelScores.h"
#include "level/data/GUpgradesConfiguration.h"
#include "platform/CDeviceClock.h"
#include "platform/CDeviceStub.h"
#include "platform/CEngineDeviceSingleton.h"
#include "platform/CEventDevice.h"
#include "platform/CEventSystemFlow.h"
#include "platform/CFileSystem.h"
#include "platform/CProfile.h"
#include "platform/CProfileManager.h"
#include "platform/CRandomGenerator.h"
#include "platform/CSoundManager.h"
#include "platform/CTimerManager.h"
#include "platform/DeviceSettings.h"
#include "platform/IAudioDriver.h"
#include "platform/ICursorControl.h"
#include "widgets/SceneManager.h"

#include <cmath>

using namespace fw;

const c8* const GGame::LOGOS_FILE = "logos/Logos.xml";
const c8* const GGame::LOGOS_SCENE_FILE = "scenes/LogosScene.oscn";
const c8* const GGame::CURSOR_FILE = "scenes/images/Cursor.png";

namespace
{
// A plain pointer that owns nothing; the game's lifetime belongs to whoever created it.
GGame* s_currentGame = nullptr;

const u32 GAME_EVENT_MASK =
	EVENT_CATEGORY_DEVICE | EVENT_CATEGORY_SYSTEM_FLOW | EVENT_CATEGORY_KEYBOARD | EVENT_CATEGORY_MOUSE;
const s32 GAME_PRIORITY = 0;
const s32 CONTENT_MANAGER_PRIORITY = 1;
const s32 MANAGER_PRIORITY = 2;
// Serves as both frame interval and update step; ten milliseconds make a hundred steps in a
// second.
const u32 STEP_MS = 10;
const u32 STREAMING_THRESHOLD = 0x20000;

// Fade times are in milliseconds; the one-second fade-out is common to the groups set up here.
void setUpGroup(CSoundManager* sounds, s32 group, u32 maxPlaying, s32 fadeIn)
{
	SoundGroup& record = sounds->getGroup(group);
	record.maxPlaying = maxPlaying;
	record.policy = 1;
	record.fadeInMs = fadeIn;
	record.fadeOutMs = 1000;
}

} // namespace

GGame* getGame()
{
	return s_currentGame;
}

SScreenFit computeScreenFit(s32 W, s32 H, f32 designWidth, f32 designHeight)
{
	SScreenFit fit;
	// Guards the divisions below; the caller sees fitted still false and must not use the rest.
	if (W <= 0 || H <= 0 || designWidth <= 0.f || designHeight <= 0.f)
		return fit;
	fit.fitted = true;
	const f32 d = designWidth / designHeight;
	const f32 s = static_cast<f32>(W) / static_cast<f32>(H);
	const f32 r = std::fabs(s - d) / d;
	fit.designRatio = d;
	fit.screenRatio = s;
	fit.difference = r;
	// The difference is relative to the design ratio. A 1280 x 1024 screen against 1024 x 768
	// gives 1.25 against 1.333, a difference of 0.0625, so it is stretched by 1.25 across and
	// 1.333 down.
	if (r < 0.1f)
	{
		fit.stretched = true;
		fit.position = core::vector2df(0.f, 0.f);
		fit.scale = core::vector2df(W / designWidth, H / designHeight);
		// Both bars have zero width here, so drawFrame can draw them without asking which case
		// applied.
		fit.firstBar = core::rect<s32>(0, 0, 0, H);
		fit.secondBar = core::rect<s32>(W, 0, W, H);
		return fit;
	}
	// The single-precision ratio is carried at double precision here: 1024 / d is 767.99998, not 768.
	const s32 h = static_cast<s32>(static_cast<f64>(W) / d);
	const s32 w = static_cast<s32>(static_cast<f64>(H) * d);
	// The width that full height would need decides where the bars go: if it fits, they stand left
	// and right, otherwise they lie above and below.
	if (w <= W)
	{
		// For 1920 x 1080, w is 1440 and b is 240: the scale is 1.40625 both ways and the bars
		// cover columns 0 to 240 and 1680 to 1920.
		const s32 b = (W - w) / 2;
		fit.position = core::vector2df(static_cast<f32>(b), 0.f);
		fit.scale = core::vector2df(H / designHeight, H / designHeight);
		fit.firstBar = core::rect<s32>(0, 0, b, H);
		fit.secondBar = core::rect<s32>(b + w, 0, W, H);
	}
	else
	{
		// For 768 x 1024, w would be 1365, too wide. Then h is cut down to 575, b is 224, the
		// scale is 0.75, and the second bar starts at row 799.
		const s32 b = (H - h) / 2;
		fit.position = core::vector2df(0.f, static_cast<f32>(b));
		fit.scale = core::vector2df(W / designWidth, W / designWidth);
		fit.firstBar = core::rect<s32>(0, 0, W, b);
		fit.secondBar = core::rect<s32>(0, b + h, W, H);
	}
	return fit;
}

GGame::GGame() :
	m_logos(adoptRef(new GLogosConfiguration)),
	m_comics(adoptRef(new GComicsConfiguration)),
	m_levelScores(adoptRef(new GLevelScores)),
	m_buildings(adoptRef(new GBuildingsConfiguration)),
	m_upgrades(adoptRef(new GUpgradesConfiguration)),
	m_achievements(adoptRef(new GAchievementsProgress)),
	m_statistics(adoptRef(new GGameStatistics))
{
	// Only events of these categories are meant for the game; a handler for another category needs
	// its bit added to the mask as well as an entry in the event map.
	setEventMask(GAME_EVENT_MASK);
	// Starting values until init calls fillDeviceParameters, which replaces the driver, size and
	// color depth but leaves DepthBits at 16.
	m_deviceParameters.VideoDriver = DEVICE_DRIVER_NULL;
	m_deviceParameters.WindowSize = core::dimension2d<s32>(800, 600);
	m_deviceParameters.ColorBits = 16;
	m_deviceParameters.DepthBits = 16;
}

GGame::~GGame()
{
	// After an earlier shutdown this finds an empty receiver list and empty holders. The
	// configurations are not released there, so the statistics can still be stopped below.
	shutdown();
	m_statistics->stop();
}

void GGame::shutdown()
{
	// The device holds every receiver it was given: they leave it first, so that nothing it
	// dispatches later reaches a game that is going.
	if (m_device)
		for (u32 i = 0; i < m_registered.size(); ++i)
			m_device->removeEventReceiver(m_registered[i]);
	m_registered.clear();
	// With the pointer cleared, a second shutdown skips the loop above, and getLocationCount no
	// longer tries to read the map.
	m_device = nullptr;
	// The scene managers' timers live on the timer managers: the scene managers go first.
	if (m_sceneManager)
		m_sceneManager->setTimerManager(nullptr);
	if (m_levelSceneManager)
		m_levelSceneManager->setTimerManager(nullptr);
	m_sceneManager.release();
	m_levelSceneManager.release();
	m_timerManager.release();
	m_levelTimerManager.release();
	m_contentManager.release();
	// A game that is no longer the current one must not clear the pointers of the one that
	// replaced it.
	if (s_currentGame == this)
	{
		s_currentGame = nullptr;
		setCurrentGame(nullptr);
	}
}

void GGame::fillDeviceParameters(CDeviceStub* device)
{
	const CProfile* common = CProfileManagerSingleton::Instance().getCommonProfile();
	m_deviceParameters.VideoDriver = videoDriverFromProfile(common->getInt(PROFILE_VIDEO_DRIVER));
	// A headless run asks for the null driver in the settings; no profile can.
	const CPropertyContainer* settings = device->getSettings();
	// Tests for the setting's presence, not its value, so whatever it holds replaces the profile's
	// choice.
	if (settings->indexOf(SETTING_VIDEO_DRIVER) >= 0)
		m_deviceParameters.VideoDriver = settings->getInt(SETTING_VIDEO_DRIVER);
	m_deviceParameters.FullScreen = common->getBool(PROFILE_FULL_SCREEN);
	m_deviceParameters.AntiAlias = antiAliasFromProfile(common->getInt(PROFILE_ANTI_ALIAS));
	m_deviceParameters.VSync = common->getBool(PROFILE_VSYNC);
	// Matches the default design size; fitScreen works from the size the driver reports, so the
	// two may differ.
	m_deviceParameters.WindowSize = core::dimension2d<s32>(1024, 768);
	m_deviceParameters.ColorBits = 32;
	m_deviceParameters.StencilBuffer = false;
	m_deviceParameters.DesktopResolution = true;
}

void GGame::setUpSoundGroups(CDeviceStub* device)
{
	CSoundManager* sounds = device->getSoundManager();
	if (!sounds)
		return;
	// Music is limited to one playing sound and fades in over two seconds, while both effect
	// groups have no fade-in.
	setUpGroup(sounds, GROUP_MUSIC, 1, 2000);
	setUpGroup(sounds, GROUP_EFFECTS, 8, 0);
	setUpGroup(sounds, GROUP_LEVEL_EFFECTS, 16, 0);
}

void GGame::loadCursor(CDeviceStub* device)
{
	// Loading the image needs the content manager and the asset archives, so init calls this after
	// both are in place.
	if (!CProfileManagerSingleton::Instance().getCommonProfile()->getBool(PROFILE_WINDOWS_CURSOR))
		applyCursorMode(false);
	if (ICursorControl* cursor = device->getCursorControl())
		cursor->setVisible(false);
}

void GGame::applyCursorMode(bool windowsCursor)
{
	CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
	ICursorControl* cursor = device ? device->getCursorControl() : nullptr;
	if (!cursor)
		return;
	if (windowsCursor)
	{
		cursor->setCursorImage(nullptr, 0, 0);
		return;
	}
	// Without a content manager, before init has made one or after shutdown, the cursor stays as
	// it is.
	if (!m_contentManager)
		return;
	CRefHolder<CContent> loaded = adoptRef(m_contentManager->getContent(CONTENT_TYPE_IMAGE, CURSOR_FILE, true));
	if (CImage* image = dynamic_cast<CImage*>(loaded.get()))
		cursor->setCursorImage(image->getEngineImage(), 2, 2);
}

bool GGame::changeDeviceParameters(const SDeviceCreationParameters& parameters)
{
	CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
	if (!device)
		return false;
	// A copy, not a reference: reinitialize may change what the device holds, and the old values
	// are needed if it fails.
	const SDeviceCreationParameters working = device->getCreationParameters();
	if (device->reinitialize(parameters))
	{
		m_deviceParameters = parameters;
		return true;
	}
	// A device left without a driver would show nothing from here on: back to what worked.
	logWarning("The display could not be changed; the previous one is restored.");
	device->reinitialize(working);
	return false;
}

s32 GGame::getLocationCount() const
{
	// Without a device the answer is 0 but nothing is stored, so a later call can still read the
	// file. Once read, the count is kept even when it is 0, so a failed read is logged once and
	// not tried again.
	if (m_locationCount >= 0 || !m_device || !m_device->getFileSystem())
		return m_locationCount > 0 ? m_locationCount : 0;
	CRefHolder<IXMLReader> reader = adoptRef(m_device->getFileSystem()->createXMLReader(GMapScene::SCENE_FILE));
	m_locationCount = reader ? GMapScene::countLocations(reader.get()) : 0;
	if (m_locationCount == 0)
		logError("The map's locations cannot be read", GMapScene::SCENE_FILE);
	return m_locationCount;
}

void GGame::readLogos(CDeviceStub* device)
{
	// Without the file the logos configuration stays as it was constructed.
	CRefHolder<IXMLReader> reader = adoptRef(device->getFileSystem()->createXMLReader(LOGOS_FILE));
	if (reader)
		m_logos->read(reader.get());
}

bool GGame::init()
{
	CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
	if (!device)
		return false;
	if (!device->getAudioDriver())
		logWarning("No sound device could be opened: the game runs without sound.");
	// Seeding from the clock gives each start its own random sequence.
	CRandomGeneratorSingleton::Instance().seed(device->getTimer()->getRealTime());
	device->setFrameInterval(STEP_MS);
	device->setUpdateStep(STEP_MS);

	writeApplicationSettings(device->getSettings());
	CProfileManager& profiles = CProfileManagerSingleton::Instance();
	// The defaults and the file system are in place before loadProfiles, and the profiles are
	// loaded before fillDeviceParameters reads the display choices from them.
	writeCommonDefaults(profiles.getCommonDefaults());
	writePlayerDefaults(profiles.getPlayerDefaults());
	profiles.setFileSystem(device->getFileSystem());
	profiles.loadProfiles();

	// Must come before any scene is loaded, since scene nodes are created by class through this
	// factory.
	registerStartupClassesWith(CNodeFactorySingleton::Instance());

	s_currentGame = this;
	setCurrentGame(this);
	// Set before the receiver is added, because shutdown can only remove receivers while it has
	// the device. If a later step of init fails, shutdown still finds all that was registered up
	// to then.
	m_device = device;
	device->addEventReceiver(this, GAME_PRIORITY);
	m_registered.push_back(this);

	fillDeviceParameters(device);
	// The processors and the content manager below take driver pointers, so they are created only
	// after the device has its final drivers.
	if (!device->reinitialize(m_deviceParameters))
		return false;

	// The device keeps the processors and gives them its driver events first of all receivers.
	const CRefHolder<CContentProcessorsManager> processors =
		adoptRef(new CContentProcessorsManager(device->getVideoDriver(), device->getAudioDriver(),
			device->getFileSystem(), &CNodeFactorySingleton::Instance()));
	device->setProcessorsManager(processors.get());
	m_contentManager =
		adoptRef(new CContentManager(device->getVideoDriver(), device->getFileSystem(), processors.get()));
	device->addEventReceiver(m_contentManager.get(), CONTENT_MANAGER_PRIORITY);
	m_registered.push_back(m_contentManager.get());
	m_timerManager = adoptRef(device->createTimerManager());
	m_levelTimerManager = adoptRef(device->createTimerManager());
	// Menus and the running level get separate timer managers, so that each can be controlled
	// without touching the other.
	for (CTimerManager* timers : {m_timerManager.get(), m_levelTimerManager.get()})
	{
		device->addEventReceiver(timers, MANAGER_PRIORITY);
		m_registered.push_back(timers);
	}

	m_sceneManager = adoptRef(new SceneManager);
	m_levelSceneManager = adoptRef(new SceneManager);
	SServices services = device->getServices();
	services.profiles = &profiles;
	services.random = &CRandomGeneratorSingleton::Instance();
	services.content = m_contentManager.get();
	// The two scene managers receive the same services except for the timers, which are swapped
	// between the two calls.
	services.timers = m_timerManager.get();
	m_sceneManager->setServices(services);
	services.timers = m_levelTimerManager.get();
	m_levelSceneManager->setServices(services);
	m_sceneManager->setSortingEnabled(true);
	m_sceneManager->setTimerManager(m_timerManager.get());
	device->addEventReceiver(m_sceneManager.get(), MANAGER_PRIORITY);
	m_registered.push_back(m_sceneManager.get());
	// Unlike the first scene manager, this one is not added to the device's receivers here, nor
	// does drawFrame draw it.
	m_levelSceneManager->setSortingEnabled(true);
	m_levelSceneManager->setTimerManager(m_levelTimerManager.get());
	m_levelSceneManager->setPosition(core::vector3df(0.f, 0.f, -4000.f));

	// Both a folder and an archive of the same name are added: a setting of "data" gives "data"
	// and "data.oca". The cursor, the logos and the first scene are loaded after this point
	// because they may come from either.
	const core::stringc assets = device->getSettings()->getString(SETTING_ASSETS_FOLDER);
	device->getFileSystem()->addFileArchive(assets, false, false);
	device->getFileSystem()->addFileArchive(assets + ".oca", false, false);

	if (IAudioDriver* audio = device->getAudioDriver())
		audio->setStreamingThreshold(STREAMING_THRESHOLD);
	setUpSoundGroups(device);

	// Without an active player the group volumes and the achievements keep their initial state. No
	// scene is active yet, so applySoundSettings sets volumes here but starts no music.
	if (CProfile* player = profiles.getActiveProfile())
	{
		applySoundSettings();
		m_achievements->load(player->getString(PROFILE_ACHIEVEMENTS_PROGRESS));
	}
	loadCursor(device);
	readLogos(device);

	CRefHolder<CContent> loaded =
		adoptRef(m_contentManager->getContent(CONTENT_TYPE_SCENE_NODE, LOGOS_SCENE_FILE, true));
	// Null when loading failed or the content is not a scene; init then reports failure.
	SceneNode* logos = nodeCast<SceneNode>(dynamic_cast<BaseNode*>(loaded.get()));
	if (!logos)
		return false;
	m_sceneManager->setActiveScene(logos, nameId("NavTo"));
	// Needed although onDriversCreated also fits the screen: before the scene manager existed,
	// that call returned without placing anything.
	fitScreen();
	return true;
}

bool GGame::run()
{
	CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
	return device && device->run();
}

void GGame::applySoundSettings()
{
	const CProfile* player = CProfileManagerSingleton::Instance().getActiveProfile();
	CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
	CSoundManager* sounds = device ? device->getSoundManager() : nullptr;
	if (!player || !sounds)
		return;
	const bool soundOn = player->getBool(PROFILE_SOUND_ON);
	const bool musicOn = player->getBool(PROFILE_MUSIC_ON);
	// A switch that is off wins over the stored percentage, which stays in the profile for when it
	// is turned on again.
	const f32 soundVolume = soundOn ? volumeFromPercent(getFloatValue(player, PROFILE_SOUND_VOLUME)) : 0.f;
	sounds->setGroupVolume(soundVolume, GROUP_EFFECTS);
	sounds->setGroupVolume(soundVolume, GROUP_LEVEL_EFFECTS);
	const f32 musicVolume = musicOn ? volumeFromPercent(getFloatValue(player, PROFILE_MUSIC_VOLUME)) : 0.f;
	sounds->setGroupVolume(musicVolume, GROUP_MUSIC);

	if (musicOn && m_sceneManager && m_sceneManager->getActiveScene())
	{
		s32 levelMusic = -1;
		bool gameplay = false;
		// Walks back from the active scene, since a panel may have been opened over the gameplay
		// screen. The nearest gameplay scene ends the search.
		for (SceneNode* scene = m_sceneManager->getActiveScene(); scene; scene = scene->getPreviousScene())
			if (scene->isOfType(NODE_TYPE_GAME_GAMEPLAY_SCENE))
			{
				gameplay = true;
				if (GBaseSceneNode* screen = nodeCast<GBaseSceneNode>(scene))
					levelMusic = screen->getLevelMusicCue();
				break;
			}
		// No gameplay scene in the chain means the player is in the menus. In gameplay the level's
		// own cue is played, and a cue of -1 starts nothing.
		if (!gameplay)
		{
			sounds->play(nameId("MenuMusic"), true, 0);
			sounds->play(nameId("MainMenuAmbient"), true, 0);
		}
		else if (levelMusic >= 0)
			sounds->play(levelMusic, true, 0);
	}
	// Zero volume alone would leave the sounds running unheard, so the groups are stopped as well.
	if (!musicOn)
		sounds->stopGroup(GROUP_MUSIC);
	if (!soundOn)
	{
		sounds->stopGroup(GROUP_EFFECTS);
		sounds->stopGroup(GROUP_LEVEL_EFFECTS);
	}
}

void GGame::fitScreen()
{
	CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
	video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
	if (!m_sceneManager || !driver)
		return;
	const core::dimension2d<u32> screen = driver->getScreenSize();
	const SScreenFit fit = computeScreenFit(static_cast<s32>(screen.Width), static_cast<s32>(screen.Height),
		m_designWidth, m_designHeight);
	// A screen without area, such as 0 x 0, keeps the previous placement and bars.
	if (!fit.fitted)
		return;
	if (fit.stretched)
		logInfo("Stretched");
	m_firstBar = fit.firstBar;
	m_secondBar = fit.secondBar;
	// The position is in screen pixels and shifts the scene past the first bar; depth is neither
	// moved nor scaled.
	m_sceneManager->setPosition(core::vector3df(fit.position.X, fit.position.Y, 0.f));
	m_sceneManager->setScale(core::vector3df(fit.scale.X, fit.scale.Y, 1.f));
	logFormat(LOG_INFORMATION, "Screen ratio: %f, UI ratio: %f, diff: %f", fit.screenRatio, fit.designRatio,
		fit.difference);
	logFormat(LOG_INFORMATION, "Game screen alined. Scene pos: %f,%f; Scale: %f,%f", fit.position.X, fit.position.Y,
		fit.scale.X, fit.scale.Y);
}

const EventMap& GGame::getClassEventMap()
{
	// Built on first use and never freed, so the reference stays valid even while static objects
	// are destroyed at exit.
	static const EventMap& map = *new EventMap(makeEventMap(CEventReceiver::getClassEventMap(),
		{
			eventMapEntry<&GGame::onDriversCreated>(),
			eventMapEntry<&GGame::onUpdate>(),
			eventMapEntry<&GGame::onDraw>(),
			eventMapEntry<&GGame::onWindowFocus>(),
			eventMapEntry<&GGame::onCloseRequest>(),
		}));
	return map;
}

bool GGame::onDriversCreated(CEventDeviceVideoDriverCreated* event)
{
	// The flag belongs to the driver, so it is set again for each one announced, before textures
	// are created with it.
	if (video::IVideoDriver* driver = event->getDriver())
		driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
	CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
	if (device)
	{
		const core::stringw caption =
			SPropertyValue<core::stringw>::get(device->getSettings()->get(SETTING_TITLE_CAPTION));
		device->setWindowCaption(caption.c_str());
	}
	// A new driver may have another screen size, so the placement and bars are computed afresh.
	fitScreen();
	return false;
}

bool GGame::onUpdate(CEventSystemFlowUpdate* event)
{
	// Kept apart from the total because the debug overlay shows the latest step by itself.
	m_lastStep = static_cast<s32>(event->getMilliseconds());
	m_totalTime += m_lastStep;
	m_statistics->addPlayTime(event->getMilliseconds());
	return false;
}

bool GGame::onDraw(CEventSystemFlowDraw*)
{
	CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
	video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
	// A frame that could not be begun is skipped whole; endScene is reached only after a
	// successful beginScene.
	if (!driver || !driver->beginScene(true, true, video::SColor(0)))
		return false;
	drawFrame(driver);
	driver->endScene();
	return false;
}

void GGame::drawFrame(video::IVideoDriver* driver)
{
	if (m_sceneManager)
		m_sceneManager->drawAll(driver);
	// Quads still waiting in the batch would otherwise be drawn after the bars and cover them.
	if (video2d::CVideoDriver2D* layer = video2d::CVideoDriver2D::get(driver))
		layer->getQuadBatch()->flush();
	// Drawn last in opaque black, so scene parts reaching beyond the design area are hidden.
	driver->draw2DRectangle(video::SColor(0xFF000000), m_firstBar);
	driver->draw2DRectangle(video::SColor(0xFF000000), m_secondBar);
}

bool GGame::onWindowFocus(CEventSystemFlowActivate* event)
{
	logInfo("Window focus", event->isActive() ? "true" : "false");
	CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice();
	CSoundManager* sounds = device ? device->getSoundManager() : nullptr;
	if (!sounds)
		return false;
	// One call serves both directions: losing the focus passes true and pauses, regaining it
	// passes false and resumes.
	sounds->pauseGroup(!event->isActive(), GROUP_MUSIC);
	sounds->pauseGroup(!event->isActive(), GROUP_EFFECTS);
	return false;
}

bool GGame::onCloseRequest(CEventSystemFlowCloseRequest*)
{
	logInfo("CEventSystemFlowCloseRequest event received");
	// The request is only logged and left unhandled, so this method does not hold up closing.
	return false;
}
