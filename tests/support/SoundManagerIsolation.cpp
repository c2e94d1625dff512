// The device outlives every test of the program, and its sound manager with it. Around each test
// its registered cues and its groups go back as the test found them, so that the cues one test
// registered (a staged pack's, a scripted stand-in) are not the ones a later test plays, whatever
// the order the tests run in.

#include "platform/CDeviceStub.h"
#include "platform/CEngineDeviceSingleton.h"
#include "platform/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class CSoundManagerIsolation : public ::testing::EmptyTestEventListener
{
	void OnTestStart(const ::testing::TestInfo&) override
	{
		fw::CDeviceStub* device = fw::CEngineDeviceSingleton::Instance().getDevice();
		if (device && device->getSoundManager())
			m_state = std::make_unique<fw::soundtest::CSoundManagerState>(*device->getSoundManager());
	}
	void OnTestEnd(const ::testing::TestInfo&) override { m_state.reset(); }

	std::unique_ptr<fw::soundtest::CSoundManagerState> m_state;
};

const bool installed = []
{
	::testing::UnitTest::GetInstance()->listeners().Append(new CSoundManagerIsolation);
	return true;
}();
} // namespace
