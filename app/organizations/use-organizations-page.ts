import { useCallback, useEffect, useRef, useState } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { toast } from "sonner";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { callOrganizations, organizationPath, type CallOutcome, type OrganizationCall } from "./organization-call";
import {
  parseOrganizationDetail,
  parseOrganizationList,
  type OrganizationDetail,
  type OrganizationSummary,
  type OrgTeam,
} from "./organization-records";
import { reloadTreeAfterRename } from "./reload-tree";

export type TeamSelection = Record<string, string[]>;

export interface MarkedTeam {
  id: string;
  name: string;
}

export type BusyFlag = "creating" | "generating" | "creatingTeam" | "transferring" | "deleting" | "leaving" | "renaming";

export interface BusyIds {
  savingTeamId: string | null;
  deletingTeamId: string | null;
  removingMemberId: string | null;
}

/** The typed confirmation matches when, trimmed, it equals the name exactly. */
export function typedNameMatches(typed: string, name: string): boolean {
  return typed.trim() === name;
}

function selectionOf(teams: OrgTeam[]): TeamSelection {
  return Object.fromEntries(teams.map((team) => [team.id, team.members.map((member) => member.id)]));
}

/** A finished detail load and the organisation id it asked for. */
interface LoadedDetail {
  forId: string;
  detail: OrganizationDetail | null;
}

const DETAIL_UNREACHABLE = "No se pudo conectar con la API.";

interface ActionOptions {
  call: OrganizationCall;
  /** Also show the failure as a notification (every action but approving and rejecting). */
  notifyFailure?: boolean;
  onSuccess(body: unknown): void | Promise<void>;
}

/** State and actions of the organisation page; everything lives as long as the page. */
export function useOrganizationsPage() {
  const token = useAuthSessionStore((state) => state.token);
  const user = useAuthSessionStore((state) => state.user);
  const navigate = useNavigate();
  const [searchParams] = useSearchParams();
  const orgId = searchParams.get("org");

  const [organizations, setOrganizations] = useState<OrganizationSummary[]>([]);
  const [listLoading, setListLoading] = useState(true);
  const [loaded, setLoaded] = useState<LoadedDetail | null>(null);
  const [detailLoading, setDetailLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const [newOrgName, setNewOrgName] = useState("");
  const [newTeamName, setNewTeamName] = useState("");
  const [renameField, setRenameField] = useState("");
  const [typedOrgName, setTypedOrgName] = useState("");
  const [typedTeamName, setTypedTeamName] = useState("");
  const [teamSelection, setTeamSelection] = useState<TeamSelection>({});
  const [transferTo, setTransferTo] = useState("");
  const [markedTeam, setMarkedTeam] = useState<MarkedTeam | null>(null);
  const [busy, setBusy] = useState<Partial<Record<BusyFlag, boolean>>>({});
  const [busyIds, setBusyIds] = useState<BusyIds>({ savingTeamId: null, deletingTeamId: null, removingMemberId: null });

  const loadOrganizations = useCallback(async () => {
    if (!token) return;
    setError(null);
    const outcome = await callOrganizations(token, {
      method: "GET",
      path: "/organizations",
      failure: "No se pudieron cargar las organizaciones",
    });
    if (outcome.ok) setOrganizations(parseOrganizationList(outcome.body));
    else setError(outcome.error);
  }, [token]);

  // The organisation the address names now: an answer for any other one arrived too late and is dropped.
  const wantedOrgId = useRef<string | null>(null);

  const loadOrganizationDetail = useCallback(
    async (id: string) => {
      if (!token) return;
      setDetailLoading(true);
      setError(null);
      try {
        const outcome = await callOrganizations(token, {
          method: "GET",
          path: organizationPath(id),
          failure: "Sin acceso a la organización",
        });
        if (wantedOrgId.current !== id) return;
        if (!outcome.ok) {
          setLoaded({ forId: id, detail: null });
          setError(outcome.error);
          return;
        }
        const detail = parseOrganizationDetail(outcome.body);
        setLoaded({ forId: id, detail });
        if (!detail) return;
        if (detail.versionHash !== "") useWorkspaceNavStore.getState().setOrgVersionHash(detail.id, detail.versionHash);
        setTeamSelection(selectionOf(detail.teams));
      } finally {
        if (wantedOrgId.current === id) setDetailLoading(false);
      }
    },
    [token],
  );

  useEffect(() => {
    let current = true;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the list follows the session, which lives outside React
    setListLoading(true);
    loadOrganizations()
      .then(() => {
        if (current) setListLoading(false);
      })
      .catch(() => undefined);
    return () => {
      current = false;
    };
  }, [loadOrganizations]);

  useEffect(() => {
    wantedOrgId.current = token && orgId ? orgId : null;
    if (!token || !orgId) {
      // eslint-disable-next-line react-hooks/set-state-in-effect -- the detail follows the address's query, which lives outside React
      setLoaded(null);
      return;
    }
    loadOrganizationDetail(orgId).catch(() => {
      if (wantedOrgId.current !== orgId) return;
      setLoaded({ forId: orgId, detail: null });
      setError(DETAIL_UNREACHABLE);
    });
  }, [token, orgId, loadOrganizationDetail]);

  // Only the organisation the address names is offered: the one shown before stays out of reach while
  // the named one loads and after its load failed, so no action or typed confirmation can reach it.
  const loadedNamed = loaded !== null && loaded.forId === orgId;
  const detail = loadedNamed ? loaded.detail : null;
  // Between a change of the address and the start of its load nothing is known yet: that is loading too.
  const showLoading = detailLoading || (orgId !== null && !loadedNamed);
  const detailId = detail?.id ?? null;
  const detailName = detail?.name ?? "";
  // Adjusted while rendering, so the fields never show one frame of the previous organisation.
  const [shownDetail, setShownDetail] = useState<{ id: string | null; name: string }>({ id: null, name: "" });
  if (shownDetail.id !== detailId || shownDetail.name !== detailName) {
    if (shownDetail.id !== detailId) {
      setTransferTo("");
      setTypedOrgName("");
      setMarkedTeam(null);
      setTypedTeamName("");
    }
    if (detailName !== "") setRenameField(detailName);
    setShownDetail({ id: detailId, name: detailName });
  }

  const reloadDetail = useCallback(async () => {
    if (orgId) await loadOrganizationDetail(orgId);
  }, [orgId, loadOrganizationDetail]);

  const selectOrganization = useCallback(
    (id: string) => void navigate(`/organizations?org=${encodeURIComponent(id)}`),
    [navigate],
  );

  /** Runs one call; a refusal goes to the banner (and a notification), an unreachable service ends it quietly. */
  async function runAction({ call, notifyFailure = true, onSuccess }: ActionOptions): Promise<void> {
    if (!token) return;
    let outcome: CallOutcome;
    try {
      outcome = await callOrganizations(token, call);
    } catch {
      return;
    }
    if (!outcome.ok) {
      setError(outcome.error);
      if (notifyFailure) toast.error(outcome.error);
      return;
    }
    try {
      await onSuccess(outcome.body);
    } catch {
      // Only a reload can fail here, when the service went away: the action itself succeeded.
    }
  }

  async function withFlag(flag: BusyFlag, work: () => Promise<void>): Promise<void> {
    setBusy((state) => ({ ...state, [flag]: true }));
    try {
      await work();
    } finally {
      setBusy((state) => ({ ...state, [flag]: false }));
    }
  }

  async function withId(key: keyof BusyIds, id: string, work: () => Promise<void>): Promise<void> {
    setBusyIds((state) => ({ ...state, [key]: id }));
    try {
      await work();
    } finally {
      setBusyIds((state) => ({ ...state, [key]: null }));
    }
  }

  return {
    token,
    user,
    orgId,
    organizations,
    listLoading,
    detail,
    detailLoading: showLoading,
    error,
    clearError: () => setError(null),
    setError,
    fields: {
      newOrgName,
      setNewOrgName,
      newTeamName,
      setNewTeamName,
      renameField,
      setRenameField,
      typedOrgName,
      setTypedOrgName,
      typedTeamName,
      setTypedTeamName,
      transferTo,
      setTransferTo,
    },
    teamSelection,
    markedTeam,
    busy,
    busyIds,
    selectOrganization,
    runAction,
    withFlag,
    withId,
    loadOrganizations,
    reloadDetail,
    reloadTreeAfterRename: () => (token ? reloadTreeAfterRename(token) : Promise.resolve()),
    toggleTeamMember(teamId: string, userId: string, ticked: boolean) {
      setTeamSelection((state) => {
        const current = state[teamId] ?? [];
        const next = ticked
          ? current.includes(userId)
            ? current
            : [...current, userId]
          : current.filter((id) => id !== userId);
        return { ...state, [teamId]: next };
      });
    },
    markTeam(team: MarkedTeam | null) {
      setMarkedTeam(team);
      setTypedTeamName("");
    },
    clearDetail: () => setLoaded(null),
    navigate,
  };
}

export type OrganizationsPageState = ReturnType<typeof useOrganizationsPage>;
