#pragma once
// Where the system's web services live: one getter per endpoint, returning the absolute URL. The host
// of each role (main, terrain, download, files bucket, fitness) is a setting (platform/net
// HostSettings); callers append their own query strings or path tails. Paths that hold the account's
// user name take the stored "username" as it is, "" when nobody is logged in. Main thread only.
#include <string>
#include <string_view>

class ValloraUrls {
public:
    // Whether `url` is addressed to the main host's origin: the same scheme and authority (the host
    // compared without case), then a "/", "?", "#" or nothing. Only https counts, or http when the main
    // host is a loopback address (tests). Account headers and passwords go only where this holds.
    static bool isMainHostUrl(std::string_view url);

    static std::string getUsersExistsUrl();
    static std::string getSignInUrl();
    static std::string getFacebookSignInUrl();
    static std::string getTokenValidationUrl();
    static std::string getSignUpUrl();
    static std::string getForgotPasswordUrl();
    static std::string getUrlForUserTracks();
    static std::string getUrlForUserTrack(const std::string& trackID);
    static std::string getUserTrackByIDUrl(const std::string& trackID);
    static std::string getTrackInsertUrl();
    static std::string getTrackUpdateUrl(const std::string& trackID);
    static std::string getDirectionApiUrl();
    static std::string getMapDownloadUrl();
    static std::string getMapDownloadReadyUrl(const std::string& downloadID);
    static std::string getLiveTrackingUrl();
    static std::string getLivetrackingContestUrl();
    static std::string getUserLiveUrl();
    static std::string getStravaRedirectUrl();
    static std::string getStravaRedirectPartialUrl();
    static std::string getStravaOauthPartialUrl();
    static std::string getStravaTokenRenewUrl();
    static std::string getStravaActivitiesURL(const std::string& userID);
    static std::string getStravaActivityUrl(const std::string& activityID);
    static std::string getStravaActivityStreamsUrl(const std::string& activityID);
    static std::string getTopoListUrl();
    static std::string getProfileEditUrl();
    static std::string getProfileUrl();
    static std::string getProfileImageUrl();
    static std::string getImageProxyUrl();
    static std::string getPOIServiceUrl();
    static std::string getOSMPOIServiceUrl();
    static std::string getPGSimCompetitionsUrl();
    static std::string getAltitudeAtLocationUrl();
    static std::string getPlaceAutocompleteUrl();
    static std::string getPlaceDetailsUrl();

    // "scheme://authority" of each role.
    static std::string mainHost();
    static std::string terrainHost();
    static std::string downloadHost();
    static std::string filesBucketHost();
    static std::string fitnessHost();
    // The stored user name, as stored.
    static std::string userName();
};
