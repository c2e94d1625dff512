#include "app/GComicsScene.h"

#include "app/GLevelLoadingOpener.h"
#include "core/CEventControl.h"
#include "core/CEventInput.h"
#include "core/CNameTable.h"
#include "core/KeyCodes.h"
#include "platform/CSoundManager.h"
#include "widgets/CEventScene.h"

using namespace fw;

const c8* const GComicsScene::DETOUR_LEVEL = "minigame_auction";

namespace
{
bool isBoxName(s32 name)
{
	return name == nameId("TextBg") || name == nameId("TextBgNoWait") || name == nameId("TextBgNoDisappear");
}
} // namespace

GComicsScene::GComicsScene(const ContentReference& reference, BaseNode* parent, ISceneManager* sceneManager) :
	GBaseSceneNode(reference, parent, sceneManager)
{
}

GComicsScene::~GComicsScene()
{
	if (m_partsNode)
		m_partsNode->removePreListener(this);
	if (m_listenedBackground)
		m_listenedBackground->removePreListener(this);
}

SSceneTable<SBoundChild> GComicsScene::getBoundChildren() const
{
	static const SBoundChild CHILDREN[] = {
		boundChild<&GComicsScene::m_sceneRoot>("", "Scene"),
		boundChild<&GComicsScene::m_darkBackground>("Scene", "DarkBg"),
		boundChild<&GComicsScene::m_backButton>("Scene", "BackButton"),
		boundChild<&GComicsScene::m_partsNode>("Scene", "Parts"),
	};
	return CHILDREN;
}

void GComicsScene::onInit()
{
	GBaseSceneNode::onInit();
	if (m_backButton)
		m_backButton->setVisible(false);
	m_parts.clear();
	if (m_partsNode)
	{
		m_partsNode->removePreListener(this);
		m_partsNode->addPreListener(this);
		m_parts = m_partsNode->getChildren();
		for (u32 i = 0; i < m_parts.size(); ++i)
			m_parts[i]->setVisible(false);
	}
	if (m_backButton)
		m_backButton->setVisible(m_parts.empty());
}

bool GComicsScene::hasCurrentPart() const
{
	return m_currentPart >= 0 && m_currentPart < static_cast<s32>(m_parts.size());
}

BaseNode* GComicsScene::currentBackground() const
{
	return hasCurrentPart() ? m_parts[static_cast<u32>(m_currentPart)]->findChildByNameId(nameId("Bg"), 1) : nullptr;
}

bool GComicsScene::onSceneSwitchStarted(CEventSceneTransitionStart* event)
{
	if (GBaseSceneNode::onSceneSwitchStarted(event))
		return true;
	if (event->getTo() != this)
		return false;
	if (CSoundManager* sounds = need(getServices().sound, "sound manager"))
		sounds->play(nameId("ComicsMusic"), true, 0);
	return true;
}

bool GComicsScene::onSceneSwitchCompleted(CEventSceneTransitionEnd* event)
{
	if (GBaseSceneNode::onSceneSwitchCompleted(event))
		return true;
	if (event->getTo() != this)
		return false;
	// Opened: from the first page. Come back from the detour: the page after the current one.
	if (event->isForward())
		m_currentPart = -1;
	showNextPart();
	return true;
}

void GComicsScene::showNextPart()
{
	if (m_listenedBackground)
	{
		m_listenedBackground->removePreListener(this);
		m_listenedBackground = nullptr;
	}
	++m_currentPart;
	if (m_currentPart >= static_cast<s32>(m_parts.size()))
	{
		m_currentPart = static_cast<s32>(m_parts.size());
		if (m_backButton)
		{
			m_backButton->setVisible(true);
			m_backButton->enterState(nameId("OnAppear"), nullptr, -1);
		}
		return;
	}
	BaseNode* part = m_parts[static_cast<u32>(m_currentPart)];
	if (!m_detourTaken && part->findChildByNameId(nameId("NavToMini3Marker"), 1))
	{
		m_detourTaken = true;
		if (openLevelLoading(*this, DETOUR_LEVEL, true, "NavFromComics3", "NavToComics3"))
		{
			--m_currentPart;
			return;
		}
		// The mini-game did not open: the marker page is shown instead of nothing.
	}
	m_textBoxes.clear();
	m_boxAppearing = false;
	if (BaseNode* background = part->findChildByNameId(nameId("Bg"), 1))
	{
		background->addPreListener(this);
		m_listenedBackground = background;
		const core::array<BaseNode*>& children = background->getChildren();
		for (u32 i = 0; i < children.size(); ++i)
			if (isBoxName(children[i]->getNameId()))
				m_textBoxes.push_back(children[i]);
	}
	for (u32 i = 0; i < m_textBoxes.size(); ++i)
		m_textBoxes[i]->setVisible(false);
	m_currentTextBox = -1;
	part->setVisible(true);
	part->setState(nameId("OnAppear"), nullptr);
	playCue("ObjectivesWindow");
}

void GComicsScene::showNextText()
{
	if (!hasCurrentPart())
		return;
	const s32 boxCount = static_cast<s32>(m_textBoxes.size());
	BaseNode* previous = m_currentTextBox >= 0 && m_currentTextBox < boxCount
		? m_textBoxes[static_cast<u32>(m_currentTextBox)]
		: nullptr;
	// Past the last box the index stays one past it, where the page's end looks for it. Moved
	// before the box leaves, whose end may be reported at once.
	if (m_currentTextBox < boxCount)
		++m_currentTextBox;
	const s32 page = m_currentPart;
	if (previous && previous->getNameId() == nameId("TextBg"))
		previous->enterState(nameId("OnDisappear"), nullptr, -1);
	// The page may have ended with that box already.
	if (m_currentPart != page)
		return;
	if (m_currentTextBox < boxCount)
	{
		BaseNode* box = m_textBoxes[static_cast<u32>(m_currentTextBox)];
		box->setVisible(true);
		// A box without an appearance has nothing to wait for.
		m_boxAppearing = box->findState(nameId("OnAppear")) != nullptr;
		box->enterState(nameId("OnAppear"), nullptr, -1);
		playCue("ComicsText");
		return;
	}
	if (m_textBoxes.empty())
	{
		m_partDisappearing = true;
		m_parts[static_cast<u32>(m_currentPart)]->setState(nameId("OnDisappear"), nullptr);
	}
}

bool GComicsScene::onStateChangeComplete(CEventNodeStateChangeComplete* event)
{
	// A page's change is the comic's own business, never a transition of the scene: the scene's
	// handling is left to the scene's own changes.
	const s32 part = m_parts.linear_search(event->getNode());
	if (part >= 0 && part != m_currentPart)
		return false;
	if (part >= 0)
	{
		if (event->getStateId() == nameId("OnAppear"))
			showNextText();
		else if (event->getStateId() == nameId("OnDisappear"))
		{
			m_partDisappearing = false;
			showNextPart();
		}
		return false;
	}
	return GBaseSceneNode::onStateChangeComplete(event);
}

bool GComicsScene::onStateEnded(CEventNodeStateEnded* event)
{
	BaseNode* node = event->getNode();
	const s32 boxCount = static_cast<s32>(m_textBoxes.size());
	const bool isCurrentBox =
		m_currentTextBox >= 0 && m_currentTextBox < boxCount && node == m_textBoxes[static_cast<u32>(m_currentTextBox)];
	if (isCurrentBox && event->getStateId() == nameId("OnAppear"))
	{
		m_boxAppearing = false;
		if (node->getNameId() == nameId("TextBgNoWait") || node->getNameId() == nameId("TextBgNoDisappear"))
			showNextText();
	}
	else if (boxCount > 0 && m_currentTextBox >= boxCount && node == m_textBoxes[static_cast<u32>(boxCount - 1)] &&
		event->getStateId() == nameId("OnDisappear") && hasCurrentPart())
	{
		for (u32 i = 0; i < m_textBoxes.size(); ++i)
			if (m_textBoxes[i]->getNameId() != nameId("TextBgNoDisappear"))
				m_textBoxes[i]->setVisible(false);
		m_partDisappearing = true;
		const s32 page = m_currentPart;
		const s32 last = static_cast<s32>(m_parts.size()) - 1;
		m_parts[static_cast<u32>(page)]->setState(nameId("OnDisappear"), nullptr);
		if (m_darkBackground)
		{
			if (page == 0)
				m_darkBackground->enterState(nameId("OnAppear"), nullptr, -1);
			else if (page == last)
			{
				m_darkBackground->enterState(nameId("OnDisappear"), nullptr, -1);
				for (s32 i = 0; i < last; ++i)
					m_parts[static_cast<u32>(i)]->setState(nameId("Unhide"), nullptr);
			}
		}
	}
	return GBaseSceneNode::onStateEnded(event);
}

void GComicsScene::close()
{
	goBack(0, nameIdNavBackFrom(), nameIdNavBackTo());
}

bool GComicsScene::onNodePressed(CEventNodePressed* event)
{
	GBaseSceneNode::onNodePressed(event);
	// Past the last page the comic has ended: its "Click to go on" leads back to the map, as Back
	// does.
	if ((event->getNode() && event->getNode() == m_backButton) || m_currentPart >= static_cast<s32>(m_parts.size()))
	{
		close();
		return true;
	}
	// While a page still appears its first box has yet to show, and while a box comes in it has yet
	// to be read: a press now would take it away unread.
	if (!m_partDisappearing && !m_boxAppearing && !(hasCurrentPart() && m_currentTextBox < 0))
		showNextText();
	return true;
}

bool GComicsScene::onKeyUp(CEventInputKeyUp* event)
{
	if (GBaseSceneNode::onKeyUp(event))
		return true;
	if (event->Key != KEY_ESCAPE)
		return false;
	close();
	return true;
}
