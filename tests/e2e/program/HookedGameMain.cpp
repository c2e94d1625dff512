// The game program as the end-to-end tests run it: the shipped program's body with one receiver
// more. F12 released completes the running level as if its objectives had been met, so that a test
// reaches the results panel without playing the level through. The shipped program has no such key.

#include "app/GGame.h"
#include "app/GameProgram.h"
#include "core/CEventInput.h"
#include "core/CEventReceiver.h"
#include "core/CRefHolder.h"
#include "core/SceneNode.h"
#include "level/data/GGameMessages.h"
#include "level/scene/GGameLevelScene.h"
#include "platform/CDeviceStub.h"
#include "platform/CEngineDeviceSingleton.h"
#include "widgets/SceneManager.h"

using namespace fw;

namespace
{
const u32 KEY_F12 = 0x7B;

class CCompleteLevelKey : public CEventReceiver
{
public:
	explicit CCompleteLevelKey(GGame& game) : m_game(game) { setEventMask(EVENT_CATEGORY_KEYBOARD); }

	FW_RECEIVER_EVENT_MAP
	bool onKeyUp(CEventInputKeyUp* event)
	{
		if (event->Key != KEY_F12)
			return false;
		SceneManager* levels = m_game.getLevelSceneManager();
		SceneNode* scene = levels ? levels->getActiveScene() : nullptr;
		if (!scene || !scene->isOfType(NODE_TYPE_GAME_LEVEL_SCENE))
			return false;
		scene->postEventToParent(ROUTE_SELF_UP,
			CRefHolder<GLevelCompletedMessage>::adopted(new GLevelCompletedMessage).get());
		return true;
	}

private:
	GGame& m_game;
};

const EventMap& CCompleteLevelKey::getClassEventMap()
{
	static const EventMap& map =
		*new EventMap(makeEventMap(CEventReceiver::getClassEventMap(), {eventMapEntry<&CCompleteLevelKey::onKeyUp>()}));
	return map;
}

void addTestKeys(GGame& game)
{
	// The device holds the receiver from here on.
	CRefHolder<CCompleteLevelKey> key = adoptRef(new CCompleteLevelKey(game));
	if (CDeviceStub* device = CEngineDeviceSingleton::Instance().getDevice())
		device->addEventReceiver(key.get(), 0);
}
} // namespace

int main()
{
	return runGameProgram(&addTestKeys);
}
