// The process-wide location record and the delegate that the location
// manager would feed. Nothing starts a location manager in the game; tests
// feed the delegate.
#pragma once

struct LocationRecord
{
    int locationStatus = 0; // 2 after a fix, 3 after a failure
    int headingStatus = 0;  // 2 after a heading, 3 after a failure
    float desiredAccuracy = 1000.0f; // the one-kilometre accuracy
    float distanceFilter = 500.0f;
    double locationTimestamp = 0; // seconds since 1970
    float latitude = 0, longitude = 0, altitude = 0;
    float horizontalAccuracy = 0, verticalAccuracy = 0;
    float magneticHeading = 0, trueHeading = 0; // relative to the screen orientation
    float rawHeadingX = 0, rawHeadingY = 0, rawHeadingZ = 0;
    double headingTimestamp = 0;
};

LocationRecord& GetLocationRecord();
void ResetLocationRecord();

struct LocationFix
{
    double latitude = 0, longitude = 0, altitude = 0;
    double horizontalAccuracy = 0, verticalAccuracy = 0;
    double timestamp = 0;
};

struct HeadingReading
{
    double magneticHeading = 0, trueHeading = 0;
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

// A platform heading turned to the current screen orientation.
float CorrectHeadingForOrientation(float heading, int orientation);

class LocationServiceDelegate
{
public:
    void didUpdateToLocation(const LocationFix& newLocation, const LocationFix& oldLocation);
    void didUpdateHeading(const HeadingReading& heading);
    void didFailWithError();
    bool shouldDisplayHeadingCalibration() const { return false; }
};
