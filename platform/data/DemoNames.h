/*
 * Supplies the fixed vocabulary for the generated demo company: cost codes with their cost types,
 * plus words for places, projects, people, firms and addresses. It holds only constant tables and
 * no logic, so whatever combines the words does so elsewhere. Because the same demo options must
 * always give the same rows, an edit here, even a reorder, can change what a given seed produces.
 */
#pragma once
// Word lists the demo company draws its names from.
#include <array>

namespace data::demo {

// One row of the cost code table. The members are pointers to string literals, which live for the
// whole program and are never freed. Compare their text, not the pointers.
struct CostCodeSeed {
  // Two digits, a dash and three digits, kept as text so the leading zero survives and text order
  // matches numeric order.
  const char* code;
  const char* description;
  // Each character is one type, so "MLE" on 03-300 means three types with M as the main one. An
  // empty string means the code takes no budget, so check for that before reading the first
  // character.
  const char* types;  // cost types the code is budgeted with, main type first
  // One unit serves the whole code, whatever the number of types: 03-300 has "cy" beside all three
  // of its own.
  const char* unit;
};

// Rows ending in -000 are headings, with types and unit both empty; the other rows fill in both.
// Codes ascend and each heading comes before the codes that share its first two digits, so put a
// new row in its place. Of the 73 rows, 16 are headings and 57 can carry a budget.
inline constexpr CostCodeSeed kCostCodes[] = {
    {"01-000", "GENERAL REQUIREMENTS", "", ""},
    {"01-100", "Project Supervision", "L", "hrs"},
    {"01-200", "Temporary Facilities", "GL", "ls"},
    {"01-300", "Permits and Fees", "G", "ls"},
    {"01-400", "Insurance and Bonds", "G", "ls"},
    {"01-500", "Final Cleanup", "LS", "hrs"},
    {"01-600", "Equipment Rental", "E", "hrs"},
    {"01-700", "Small Tools", "G", "ls"},
    {"01-800", "Safety Program", "GL", "ls"},
    {"01-900", "Labor Burden", "B", "ls"},
    {"02-000", "SITE WORK", "", ""},
    {"02-100", "Demolition", "SE", "ls"},
    {"02-200", "Clearing and Grubbing", "EL", "acre"},
    {"02-300", "Excavation", "EL", "cy"},
    {"02-400", "Backfill and Compaction", "EM", "cy"},
    {"02-500", "Site Utilities", "SM", "lf"},
    {"02-600", "Asphalt Paving", "S", "sy"},
    {"02-700", "Landscaping", "S", "ls"},
    {"03-000", "CONCRETE", "", ""},
    {"03-100", "Concrete Formwork", "LM", "sf"},
    {"03-200", "Reinforcing Steel", "MS", "ton"},
    {"03-300", "Cast-in-Place Concrete", "MLE", "cy"},
    {"03-400", "Concrete Finishing", "L", "sf"},
    {"03-500", "Precast Concrete", "S", "ea"},
    {"04-000", "MASONRY", "", ""},
    {"04-100", "Brick Masonry", "S", "sf"},
    {"04-200", "Concrete Block", "LM", "sf"},
    {"05-000", "METALS", "", ""},
    {"05-100", "Structural Steel", "SE", "ton"},
    {"05-200", "Miscellaneous Metals", "ML", "lb"},
    {"05-300", "Metal Decking", "S", "sf"},
    {"06-000", "WOOD AND PLASTICS", "", ""},
    {"06-100", "Rough Carpentry", "LM", "bf"},
    {"06-200", "Finish Carpentry", "LM", "lf"},
    {"06-400", "Cabinets and Millwork", "S", "ls"},
    {"07-000", "THERMAL AND MOISTURE PROTECTION", "", ""},
    {"07-100", "Waterproofing", "S", "sf"},
    {"07-200", "Insulation", "ML", "sf"},
    {"07-300", "Roofing", "S", "sq"},
    {"07-600", "Flashing and Sheet Metal", "S", "lf"},
    {"07-900", "Joint Sealants", "ML", "lf"},
    {"08-000", "DOORS AND WINDOWS", "", ""},
    {"08-100", "Hollow Metal Doors and Frames", "ML", "ea"},
    {"08-200", "Wood Doors", "ML", "ea"},
    {"08-500", "Windows", "S", "ea"},
    {"08-700", "Door Hardware", "ML", "ea"},
    {"08-800", "Glass and Glazing", "S", "sf"},
    {"09-000", "FINISHES", "", ""},
    {"09-200", "Drywall and Framing", "S", "sf"},
    {"09-300", "Ceramic Tile", "S", "sf"},
    {"09-500", "Acoustical Ceilings", "S", "sf"},
    {"09-600", "Flooring", "SM", "sy"},
    {"09-900", "Painting", "SL", "sf"},
    {"10-000", "SPECIALTIES", "", ""},
    {"10-100", "Toilet Accessories", "ML", "ea"},
    {"10-400", "Signage", "M", "ea"},
    {"11-000", "EQUIPMENT", "", ""},
    {"11-400", "Food Service Equipment", "S", "ls"},
    {"12-000", "FURNISHINGS", "", ""},
    {"12-300", "Manufactured Casework", "S", "lf"},
    {"13-000", "SPECIAL CONSTRUCTION", "", ""},
    {"13-100", "Pre-engineered Structures", "S", "ls"},
    {"14-000", "CONVEYING SYSTEMS", "", ""},
    {"14-200", "Elevators", "S", "ea"},
    {"15-000", "MECHANICAL", "", ""},
    {"15-100", "Plumbing", "S", "ls"},
    {"15-300", "Fire Protection", "S", "ls"},
    {"15-500", "Heating, Ventilating and Air Conditioning", "S", "ls"},
    {"15-900", "Building Controls", "S", "ls"},
    {"16-000", "ELECTRICAL", "", ""},
    {"16-100", "Electrical Rough-in", "S", "ls"},
    {"16-500", "Lighting", "SM", "ea"},
    {"16-700", "Low Voltage Systems", "S", "ls"},
};

// A missing comma in these lists still compiles: the two neighbouring literals join into one entry
// and the list becomes one shorter.
inline constexpr const char* kPlaces[] = {
    "Riverside", "Oak Hill", "Maple Grove", "Harbor Point", "Cedar Creek", "Summit", "Lakeview", "Pine Ridge",
    "Westgate", "Northfield", "Granite Falls", "Willow Bend", "Briarwood", "Stonebridge", "Meadowbrook",
    "Fairview", "Hillcrest", "Bayside", "Kingsley", "Elm Street", "Canyon View", "Highland", "Brookside",
    "Sunset", "Eastwood"};

// With 25 places and 20 projects there are only 500 different pairs, far fewer than the 10,000
// jobs of the large size, so such a pair cannot identify a job.
inline constexpr const char* kProjects[] = {
    "Medical Office Building", "Elementary School", "Fire Station", "Retail Center", "Apartments",
    "Warehouse", "Library Renovation", "Parking Structure", "Community Center", "Office Tenant Finish",
    "Water Treatment Plant", "Bridge Repair", "Custom Residence", "Townhomes", "Church Addition",
    "Distribution Center", "Hotel Remodel", "Clinic", "Police Station", "Gymnasium"};

// Not sorted throughout: the alphabet starts again at "Bishop", so a binary search would miss
// names.
inline constexpr const char* kSurnames[] = {
    "Anderson", "Baker", "Carter", "Dalton", "Ellis", "Fletcher", "Garcia", "Hayes", "Ingram", "Jensen",
    "Keller", "Lawson", "Morales", "Nolan", "Ortiz", "Parker", "Quinn", "Reyes", "Sullivan", "Turner",
    "Underwood", "Vaughn", "Walsh", "Young", "Zimmerman", "Bishop", "Coleman", "Drake", "Foster", "Grant"};

// Paired with the 30 surnames, these 20 give at most 600 different full names.
inline constexpr const char* kFirstNames[] = {
    "James", "Maria", "Robert", "Linda", "Michael", "Susan", "David", "Karen", "Daniel", "Nancy", "Thomas",
    "Lisa", "Carlos", "Angela", "Kevin", "Rachel", "Brian", "Teresa", "Jason", "Monica"};

// Entries can hold more than one word, such as "School District", so don't split a finished name
// at spaces to recover its parts.
inline constexpr const char* kCustomerKinds[] = {
    "Development", "Properties", "Holdings", "School District", "Medical Group", "Investments",
    "Housing Authority", "Partners", "Realty", "Builders"};

inline constexpr const char* kTrades[] = {
    "Concrete", "Electric", "Plumbing", "Steel", "Supply", "Roofing", "Drywall", "Mechanical",
    "Glass", "Paving", "Lumber", "Equipment Rental", "Painting", "Masonry", "Landscape"};

// Keeps the four parts of an address together, so that taking a whole row never puts a city in the
// wrong state or county.
struct City {
  const char* city;
  const char* state;
  // Text rather than a number, since a zip code may begin with zero.
  const char* zip;
  const char* county;
};

inline constexpr City kCities[] = {
    {"Springfield", "IL", "62701", "Sangamon"}, {"Madison", "WI", "53703", "Dane"},
    {"Columbus", "OH", "43215", "Franklin"},    {"Boise", "ID", "83702", "Ada"},
    {"Fresno", "CA", "93721", "Fresno"},        {"Tulsa", "OK", "74103", "Tulsa"},
    {"Raleigh", "NC", "27601", "Wake"},         {"Omaha", "NE", "68102", "Douglas"},
    {"Spokane", "WA", "99201", "Spokane"},      {"Knoxville", "TN", "37902", "Knox"}};

// Street names only, without a house number.
inline constexpr const char* kStreets[] = {"Main Street", "Oak Avenue", "Industrial Parkway", "Center Road",
                                           "Lakeshore Drive", "Commerce Way", "Mill Street", "Hillside Avenue"};

}  // namespace data::demo
