#pragma once

#include "gameplay/GBaseSceneNode.h"

namespace fw
{
class CFileSystem;
class IContentManager;
class IXMLReader;
} // namespace fw

// The base of the mini-game scenes (the auction and the hidden-object games): the guide, the time
// limit and score, the reader of the level's MiniGameConfiguration.xml and the completion step.
// Only its derived scenes are made from scene files.
//
// Phases: 0 before the game, 1 intro, 2 the guide speaks, 3 play. The derived scenes enter 1 when
// the scene is opened and 3 on the player's first press in 2; the state timer moves from 1 to 2.
// "MenuButton" and Escape open the levels' pause menu over the game, whose clock stands still
// beneath it; coming back from it goes on with the same game.
class GMiniGameScene : public GBaseSceneNode
{
public:
	FW_ABSTRACT_NODE_CLASS(GMiniGameScene, GBaseSceneNode, NODE_TYPE_GAME_MINI_GAME_SCENE, L"GMiniGameScene")

	static constexpr fw::s32 STATE_IDLE = 0;
	static constexpr fw::s32 STATE_INTRO = 1;
	static constexpr fw::s32 STATE_GUIDE = 2;
	static constexpr fw::s32 STATE_PLAY = 3;
	static constexpr fw::u32 TIMER_INTERVAL = 20;
	static constexpr fw::s32 INTRO_DELAY = 300;
	static const fw::c8* const CONFIGURATION_FILE;
	static const fw::c8* const COMPLETED_SCENE_FILE;

	GMiniGameScene(const fw::ContentReference& reference, fw::BaseNode* parent, fw::ISceneManager* sceneManager);

	// Reads MiniGameConfiguration.xml from the level folder (ending in "/"); false, with a log
	// line, when the file cannot be opened.
	bool loadConfiguration(const fw::core::stringc& levelFolder);
	// The element loop of the configuration: MaxLevelTime and ExpertScore here, every other element
	// (the root included) offered to readConfigurationElement; up to the end of "MiniGame".
	void readConfiguration(fw::IXMLReader* reader);
	// The reader stands on an element the base does not know; derived scenes read theirs.
	virtual void readConfigurationElement(fw::IXMLReader* reader);

	// Finds the guide and its speech under Scene/UI.
	void onInit() override;
	SSceneTable<SButtonAction> getButtonActions() const override;
	// Escape opens the pause menu, as the menu button does.
	bool onKeyUp(fw::CEventInputKeyUp* event) override;
	void openPauseMenu();
	// The state timer: counts the time in the phase and ends the intro after INTRO_DELAY; stands
	// still while the game is covered.
	bool onTimer(fw::u32 step) override;
	// Whether another scene stands over the game (the pause menu, its question, the results): the
	// game's clocks wait, whatever order the switches' messages came in.
	bool isCovered() const;

	// Enters a phase of the game; the node's own looks keep their setState beside it.
	using GBaseSceneNode::setState;
	void setState(fw::s32 state);
	fw::s32 getState() const { return m_state; }
	fw::s32 getTimeInState() const { return m_timeInState; }

	// Stores the result in the active player's profile (unlock, best score, time) and opens the
	// results panel over the scene. Runs once per game: further calls do nothing.
	void completeMiniGame();
	bool isCompleted() const { return m_completed; }
	// The points by which the last completion raised the level's best score.
	fw::s32 getLastGain() const { return m_lastGain; }

	fw::u32 getPlayTime() const { return m_playTime; }
	fw::s32 getScore() const { return m_score; }
	fw::s32 getMaxLevelTime() const { return m_maxLevelTime; }
	fw::s32 getExpertScore() const { return m_expertScore; }
	fw::BaseNode* getGuide() const { return m_guide; }
	fw::BaseNode* getGuideText() const { return m_guideText; }

protected:
	// A new game: play fields cleared, completion allowed again.
	void resetGame();
	// The file system of the scene's services, or of the running game's scene manager when the
	// scene has not been opened yet (the loading scene configures it before opening it).
	fw::CFileSystem* findFileSystem() const;
	// The scene's services, or the running game's before the scene has a manager of its own.
	const fw::SServices& anyServices() const;
	// The manager that loaded the scene, else the services' one; null, with a log line, without.
	fw::IContentManager* findContentManager() const;
	// Plays a cue only when it is not playing already (the music).
	void playCueOnce(const fw::c8* name) const;

	fw::s32 m_state = STATE_IDLE;
	fw::s32 m_timeInState = 0;
	fw::s32 m_introDelay = INTRO_DELAY;
	fw::BaseNode* m_guide = nullptr;
	fw::BaseNode* m_guideText = nullptr;
	fw::u32 m_playTime = 0;
	fw::s32 m_score = 0;
	fw::s32 m_maxLevelTime = 0;
	fw::s32 m_expertScore = 0;
	bool m_completed = false;
	fw::s32 m_lastGain = 0;
	fw::core::stringc m_levelFolder;
};
