#include "gameplay/GBuildLists.h"

#include <cstring>

namespace gbuildlists
{
namespace
{
const SEntry HOTELS[] = {
	{"Camping1", "CampingButtonLock.png"},
	{"Hostel1", "HostelButtonLock.png"},
	{"GuestHouse1", "GuestHouseButtonLock.png"},
	{"BusinessHotel1", "BusinessHotelButtonLock.png"},
	{"HotelN51", "HotelN5ButtonLock.png"},
	{"HotelN61", "HotelN6ButtonLock.png"},
};
const SEntry FACTORIES[] = {
	{"TruckStation", "TruckStationButtonLock.png"},
	{"REAgency", "REAgencyButtonLock.png"},
	{"PRAgency", "PRAgencyButtonLock.png"},
};
const SEntry JOYS[] = {
	{"Cafe", "CafeButtonLock.png"},
	{"CityMall", "CityMallButtonLock.png"},
	{"AquaPark", "AquaParkButtonLock.png"},
	{"Statue", "StatueButtonLock.png"},
	{"Garden", "GardenButtonLock.png"},
	{"Memorial", "MemorialButtonLock.png"},
};
const STable TABLES[LIST_COUNT] = {{HOTELS, 6}, {FACTORIES, 3}, {JOYS, 6}};
} // namespace

const STable& table(fw::u32 kind)
{
	return TABLES[kind < LIST_COUNT ? kind : 0];
}

bool isListed(const fw::c8* typeName)
{
	if (!typeName)
		return false;
	for (const STable& list : TABLES)
		for (fw::u32 i = 0; i < list.count; ++i)
			if (std::strcmp(list.entries[i].type, typeName) == 0)
				return true;
	return false;
}
} // namespace gbuildlists
