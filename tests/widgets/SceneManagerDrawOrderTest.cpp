// The order a sorting scene manager draws in, frame after frame: a frame whose entries all come
// from the last frame is drawn by depth as well as one that collected them anew.

#include "core/SceneNode.h"
#include "platform/CDeviceLinux.h"
#include "widgets/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

using namespace fw;

namespace
{
// Draws by writing its name; its entries depend on nothing but its depth, so a frame that changes
// nothing keeps them from the last.
class CDrawnNode : public BaseNode
{
public:
	CDrawnNode(const char* name, BaseNode* parent, f32 z, std::vector<std::string>& log) :
		BaseNode(ContentReference(), parent, nullptr), m_log(log)
	{
		setName(name);
		setPosition(core::vector3df(0.f, 0.f, z));
	}
	void appendRenderables(RenderList& list) override
	{
		list.push_back(SRenderEntry{this, getAbsoluteTransformation()[14], 0});
	}
	void render(const SRenderContext&, const core::rect<f32>*) override { m_log.push_back(getName().c_str()); }
	bool keepsEntries() const override { return typeid(*this) == typeid(CDrawnNode); }

private:
	std::vector<std::string>& m_log;
};

TEST(SceneManagerDrawOrder, AFrameOfKeptEntriesIsDrawnByDepth)
{
	const CRefHolder<CDeviceStub> device = adoptRef(createDevice(SDeviceCreationParameters()));
	ASSERT_TRUE(device);
	const CRefHolder<SceneManager> manager = adoptRef(new SceneManager);
	manager->setSortingEnabled(true);
	std::vector<std::string> log;
	const CRefHolder<SceneNode> scene = adoptRef(new SceneNode(ContentReference(), nullptr, nullptr));
	// Words over the board they own: the parent is collected before the child it must cover.
	const CRefHolder<CDrawnNode> words = adoptRef(new CDrawnNode("Words", scene.get(), 2000.f, log));
	const CRefHolder<CDrawnNode> board = adoptRef(new CDrawnNode("Board", words.get(), -0.5f, log));
	ASSERT_TRUE(manager->setActiveScene(scene.get()));

	const std::vector<std::string> byDepth = {"Board", "Words"};
	for (int frame = 0; frame < 3; ++frame)
	{
		log.clear();
		manager->drawAll(device->getVideoDriver());
		EXPECT_EQ(byDepth, log) << "frame " << frame;
	}
	// A frame that walks the words again after the kept ones.
	words->setPosition(core::vector3df(1.f, 0.f, 2000.f));
	log.clear();
	manager->drawAll(device->getVideoDriver());
	EXPECT_EQ(byDepth, log) << "after a move";
	log.clear();
	manager->drawAll(device->getVideoDriver());
	EXPECT_EQ(byDepth, log) << "kept after the move";
	manager->setActiveScene(nullptr);
}
} // namespace
