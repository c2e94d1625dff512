/*
 * Fills and drives the pop-up for one earned achievement. The base scene binds the children named
 * in one table and runs the button named in the other, while show() asks the game's achievement
 * progress for the icon file and text keys and writes them into those children. Binding has to
 * come first: show() skips a child that is still null and does not fill it later.
 */
#include "gameplay/GAchievementUnlockedScene.h"

#include "content/CAtlasTexture.h"
#include "content/CContentManager.h"
#include "core/CEventControl.h"
#include "core/CNameTable.h"
#include "core/NodeCasts.h"
#include "gameplay/GAchievementsProgress.h"
#include "gameplay/IGGame.h"
#include "widgets/CEventScene.h"
#include "widgets/SpriteNode.h"
#include "widgets/TextNode.h"

using namespace fw;

const c8* const GAchievementUnlockedScene::SCENE_FILE = "scenes/AchievementUnlockedScene.oscn";

GAchievementUnlockedScene::GAchievementUnlockedScene(const ContentReference& reference, BaseNode* parent,
	ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
	setCloseOnEscapeOrEnter(true);
	// It comes up as the achievement is earned, wherever the player is clicking.
	setPressGuard(PRESS_GUARD_MS);
}

SSceneTable<SBoundChild> GAchievementUnlockedScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GAchievementUnlockedScene::m_image>("Scene", "AchImage"),
		boundChild<&GAchievementUnlockedScene::m_name>("Scene", "AchName"),
		boundChild<&GAchievementUnlockedScene::m_description>("Scene", "AchDesc"),
	};
	return CHILDREN;
}

SSceneTable<SButtonAction> GAchievementUnlockedScene::getButtonActions() const
{
	static const SButtonAction BUTTONS[] = {
		buttonAction<&GAchievementUnlockedScene::close>("OkButton"),
	};
	return BUTTONS;
}

void GAchievementUnlockedScene::show(u32 n)
{
	IGGame* game = currentGame();
	GAchievementsProgress* progress = game ? game->getAchievements() : nullptr;
	if (!progress || n >= GAchievementsProgress::COUNT)
		return;
	if (m_image)
	{
		// The manager that loaded the pop-up, which may be shown before it is opened.
		IContentManager* content = getContentManager();
		// A pop-up without a manager of its own falls back to the shared one; with neither, the
		// icon stays null.
		if (!content)
			content = need(getServices().content, "content manager");
		CRefHolder<CContent> icon;
		if (content)
			icon = adoptRef(content->getContent(CONTENT_TYPE_ATLAS_TEXTURE, progress->getIconFileName(n), true));
		// The cast gives null for content of another kind, so the sprite then gets no texture.
		m_image->setAtlasTexture(dynamic_cast<CAtlasTexture*>(icon.get()));
	}
	if (m_name)
		m_name->setText(progress->getNameKey(n));
	if (m_description)
		m_description->setText(progress->getDescAfterKey(n));
}

bool GAchievementUnlockedScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	// Claims the switch that brings this pop-up up. The base is asked first, so a switch away
	// still detaches the timer.
	return event->getTo() == this;
}
