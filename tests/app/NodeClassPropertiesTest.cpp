// Every node class the framework and the game register, made fresh and cloned: a fresh node writes
// no property, and a clone writes exactly what its original writes, also after every stored
// property was set through the table to a value other than the fresh one.

#include "app/GGameClasses.h"
#include "core/BaseNode.h"
#include "core/CNodeFactory.h"
#include "core/CPropertyContainer.h"
#include "core/PropertyAccessors.h"
#include "widgets/WidgetServices.h"

#include <gtest/gtest.h>

using namespace fw;

namespace
{
// Makes a node of each registered class by name and compares the properties that nodes and their
// clones write into a container. SetUp() registers the framework's and the game's classes on one
// factory and takes the class list from it, so the tests loop over whatever is registered. A test
// makes a node, may change it through its property table with differentValue(), collects its
// output with written() or writtenWhenChanged(), and checks that output for emptiness or passes
// two outputs to expectSameWrites(). Factory and names are rebuilt for each test.
class NodeClassProperties : public ::testing::Test
{
protected:
	void SetUp() override
	{
		registerWidgetServices();
		factory = adoptRef(new CNodeFactory);
		registerGameClassesWith(*factory);
		registerStartupClassesWith(*factory);
		// Taken after both registrations: a class registered later would be missing from the loops
		// below.
		names = factory->getClassNames();
	}

	// The holder takes over the reference from create(). Callers test it before use, so a name
	// that makes no node fails the test instead of crashing it.
	CRefHolder<BaseNode> make(const core::stringw& name) const
	{
		return adoptRef(factory->create(name, ContentReference()));
	}

	CRefHolder<CNodeFactory> factory;
	core::array<core::stringw> names;
};

CRefHolder<CPropertyContainer> written(const BaseNode* node)
{
	CRefHolder<CPropertyContainer> container = adoptRef(new CPropertyContainer(nullptr));
	node->writeProperties(container.get());
	return container;
}

// One line such as " Size=3 Name=abc", in write order. Each entry starts with a space, so the text
// can directly follow " writes" in a failure message.
std::string describe(const CPropertyContainer* container)
{
	std::string text;
	for (u32 i = 0; i < container->getItemCount(); ++i)
		text += std::string(" ") + container->getNameAt(static_cast<s32>(i)).c_str() + "=" +
			container->getValueAt(static_cast<s32>(i))->toString().c_str();
	return text;
}

// Compares the text first, because a mismatch there shows both lists whole, then the typed values
// position by position, because an integer 1 and a string "1" can print alike. Order counts: the
// same properties written in another order fail.
void expectSameWrites(const CPropertyContainer* original, const CPropertyContainer* copy, const std::string& what)
{
	EXPECT_EQ(describe(original), describe(copy)) << what;
	// With unequal counts the loop would index past the end of a shorter copy; the text check
	// above reports the difference.
	if (original->getItemCount() != copy->getItemCount())
		return;
	for (u32 i = 0; i < original->getItemCount(); ++i)
	{
		const PropertyHolder a = original->getValueAt(static_cast<s32>(i));
		const PropertyHolder b = copy->getValueAt(static_cast<s32>(i));
		// Leaves only this helper; the calling test goes on with its next class.
		ASSERT_TRUE(a && b) << what;
		EXPECT_TRUE(a->getTypeId() == b->getTypeId() && a->equals(b.get()))
			<< what << ": " << original->getNameAt(static_cast<s32>(i)).c_str();
	}
}

// A value of the same type that differs from the given one; null for values the test cannot vary
// without content (textures, fonts, sounds).
PropertyHolder differentValue(const PropertyHolder& value)
{
	if (!value)
		return PropertyHolder();
	// get() and make() must use the type that belongs to the tag. A tag without a case here falls
	// to the default and its property stays unvaried.
	switch (value->getTypeId())
	{
	case PDT_BOOL:
		return SPropertyValue<bool>::make(!SPropertyValue<bool>::get(value));
	case PDT_INT:
		return SPropertyValue<s32>::make(SPropertyValue<s32>::get(value) + 1);
	case PDT_FLOAT:
		return SPropertyValue<f32>::make(SPropertyValue<f32>::get(value) + 1.5f);
	// The xor flips one bit in each of the four channels, so the result differs whatever colour
	// comes in: 0xFFFFFFFF becomes 0xEFDFCFBF.
	case PDT_COLOR:
		return SPropertyValue<video::SColor>::make(
			video::SColor(SPropertyValue<video::SColor>::get(value).color ^ 0x10203040u));
	case PDT_COLORF:
	{
		video::SColorf color = SPropertyValue<video::SColorf>::get(value);
		// Moves red to the other side of 0.5 yet keeps it between 0 and 1, which adding would not:
		// 1.0 becomes 0.25, 0.5 becomes 0.75.
		color.r = color.r > 0.5f ? 0.25f : 0.75f;
		return SPropertyValue<video::SColorf>::make(color);
	}
	case PDT_VECTOR2D:
		return SPropertyValue<core::vector2df>::make(
			SPropertyValue<core::vector2df>::get(value) + core::vector2df(3.f, 4.f));
	case PDT_VECTOR3D:
		return SPropertyValue<core::vector3df>::make(
			SPropertyValue<core::vector3df>::get(value) + core::vector3df(3.f, 4.f, 0.f));
	case PDT_RECT:
	{
		core::rect<f32> rect = SPropertyValue<core::rect<f32>>::get(value);
		// Moving one corner changes the size too: 10 by 10 becomes 13 by 14.
		rect.LowerRightCorner += core::vector2df(3.f, 4.f);
		return SPropertyValue<core::rect<f32>>::make(rect);
	}
	case PDT_STRING:
		return SPropertyValue<core::stringc>::make(SPropertyValue<core::stringc>::get(value) + "Other");
	case PDT_STRINGW:
		return SPropertyValue<core::stringw>::make(SPropertyValue<core::stringw>::get(value) + L"Other");
	case PDT_STRINGW_ARRAY:
	{
		core::array<core::stringw> strings = SPropertyValue<core::array<core::stringw>>::get(value);
		strings.push_back(L"Other");
		return SPropertyValue<core::array<core::stringw>>::make(strings);
	}
	case PDT_PROPERTIES:
	{
		const CRefHolder<CPropertyContainer> container = adoptRef(new CPropertyContainer(nullptr));
		container->addInt("Other", 3);
		return SPropertyValue<CPropertyContainer*>::make(container.get());
	}
	default:
		return PropertyHolder();
	}
}

TEST_F(NodeClassProperties, EveryClassIsRegisteredAndMadeByName)
{
	// The framework's and the game's: a registry that lost its classes would pass the tests below.
	EXPECT_GT(names.size(), 40u);
	for (u32 i = 0; i < names.size(); ++i)
		EXPECT_TRUE(make(names[i])) << core::stringc(names[i]).c_str();
}

// Properties that files keep at a fresh node's value, by design: the selection grid writes its cell
// size unless it is (0, 0), the initial (40, 40) included.
struct SKeptAtInitialValue
{
	const wchar_t* className;
	const c8* property;
};
const SKeptAtInitialValue KEPT_AT_INITIAL_VALUE[] = {{L"GSelectGridNode", "CellSize"}};

// Matches the exact class name and file key, so a CellSize of another class is still checked.
bool isKeptAtInitialValue(const BaseNode* node, const core::stringc& key)
{
	for (const SKeptAtInitialValue& kept : KEPT_AT_INITIAL_VALUE)
		if (core::stringw(kept.className) == node->getClassName() && key == kept.property)
			return true;
	return false;
}

// The values written whatever they are (the focus-on-hover switch, a sound's play flag) aside.
CRefHolder<CPropertyContainer> writtenWhenChanged(const BaseNode* node)
{
	const CRefHolder<CPropertyContainer> all = written(node);
	CRefHolder<CPropertyContainer> changed = adoptRef(new CPropertyContainer(nullptr));
	const PropertyTable& table = node->getPropertyTable();
	for (u32 i = 0; i < all->getItemCount(); ++i)
	{
		const core::stringc& key = all->getNameAt(static_cast<s32>(i));
		bool always = false;
		// The container holds only file keys, so the table is searched by key. A key the table
		// does not know counts as not always stored and is kept, so an unexpected write still
		// shows up.
		for (u32 p = 0; p < table.size(); ++p)
			always = always || (table[p].getFileKey() == key && table[p].storage == PROPERTY_STORED_ALWAYS);
		if (!always && !isKeptAtInitialValue(node, key))
			changed->add(key, all->getValueAt(static_cast<s32>(i)));
	}
	return changed;
}

TEST_F(NodeClassProperties, AFreshNodeWritesNoProperty)
{
	for (u32 i = 0; i < names.size(); ++i)
	{
		const CRefHolder<BaseNode> node = make(names[i]);
		ASSERT_TRUE(node);
		const CRefHolder<CPropertyContainer> container = writtenWhenChanged(node.get());
		EXPECT_EQ(0u, container->getItemCount())
			<< core::stringc(names[i]).c_str() << " writes" << describe(container.get());
	}
}

TEST_F(NodeClassProperties, AFreshNodesCloneWritesWhatItsOriginalWrites)
{
	for (u32 i = 0; i < names.size(); ++i)
	{
		const CRefHolder<BaseNode> node = make(names[i]);
		ASSERT_TRUE(node);
		const CRefHolder<BaseNode> copy = adoptRef(node->clone());
		ASSERT_TRUE(copy) << core::stringc(names[i]).c_str();
		// The temporary containers live until the end of this statement, so the raw pointers stay
		// valid during the call.
		expectSameWrites(written(node.get()).get(), written(copy.get()).get(), core::stringc(names[i]).c_str());
	}
}

TEST_F(NodeClassProperties, ACloneWritesEveryValueSetThroughTheTable)
{
	for (u32 i = 0; i < names.size(); ++i)
	{
		const core::stringc name(names[i]);
		const CRefHolder<BaseNode> node = make(names[i]);
		ASSERT_TRUE(node);
		const PropertyTable& table = node->getPropertyTable();
		// Each getter runs after the earlier setters, so a property that an earlier one altered is
		// varied from its present value.
		for (u32 p = 0; p < table.writeOrder.size(); ++p)
		{
			const PropertyDescriptor& property = table[table.writeOrder[p]];
			const PropertyHolder value = differentValue(property.getter(node.get()));
			if (value)
				property.setter(node.get(), value);
		}
		const CRefHolder<CPropertyContainer> original = written(node.get());
		// Without this, a node that wrote nothing would match its equally empty clone and pass.
		EXPECT_GT(original->getItemCount(), 0u) << name.c_str();
		const CRefHolder<BaseNode> copy = adoptRef(node->clone());
		ASSERT_TRUE(copy) << name.c_str();
		expectSameWrites(original.get(), written(copy.get()).get(), name.c_str());
	}
}
} // namespace
