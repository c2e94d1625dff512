#pragma once

// The process's environment changed for a test's scope.

#include <cstdlib>
#include <string>

namespace fw
{
namespace testprocess
{
// An environment variable set for the object's life.
class CEnvironmentSetting
{
public:
	CEnvironmentSetting(const char* name, const std::string& value) : m_name(name)
	{
		const char* previous = std::getenv(name);
		m_had = previous != nullptr;
		if (previous)
			m_previous = previous;
		setenv(name, value.c_str(), 1);
	}
	~CEnvironmentSetting()
	{
		if (m_had)
			setenv(m_name.c_str(), m_previous.c_str(), 1);
		else
			unsetenv(m_name.c_str());
	}
	CEnvironmentSetting(const CEnvironmentSetting&) = delete;
	CEnvironmentSetting& operator=(const CEnvironmentSetting&) = delete;

private:
	std::string m_name;
	std::string m_previous;
	bool m_had = false;
};
} // namespace testprocess
} // namespace fw
